#pragma once
// animation.cfg of a player model: keyword lines, then one line per
// animation "first count looping fps // NAME".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scene::formats {

struct AnimationLine {
    std::string name;  // first word after "//"; empty if the line has none
    int firstFrame = 0;
    int frameCount = 0;
    int loopingFrames = 0;
    int fps = 0;
};

// A keyword line such as "sex m" or "headoffset 0 0 0".
struct AnimationKeyword {
    std::string keyword;
    std::vector<std::string> values;
};

// One animation as an actor plays it.
struct AnimationRange {
    std::string name;
    int startFrame = 0;
    int endFrame = 0;  // inclusive; never below startFrame
};

struct AnimationConfig {
    std::vector<AnimationKeyword> keywords;
    std::vector<AnimationLine> animations;  // in file order

    // The first line whose name starts with "LEGS_" / "TORSO_", if any.
    const AnimationLine* firstWithPrefix(std::string_view prefix) const;
    // First LEGS frame minus first TORSO frame; 0 when either is missing.
    // lower.md3 lacks the TORSO-only frames, so the legs' frames move back
    // by this much.
    int legsFrameShift() const;
    // Every animation whose name starts with prefix + "_" (any case), in
    // file order, with its first and last frame; for the prefix "LEGS" the
    // frames are moved back by legsFrameShift().
    std::vector<AnimationRange> rangesWithPrefix(std::string_view prefix) const;
};

// Throws FormatError naming the file and line for a malformed line.
AnimationConfig ParseAnimationConfig(std::string_view text, const std::string& fileName);
// A missing file throws MissingFileError with Cannot open file path.
AnimationConfig LoadAnimationConfig(const std::string& path);

}  // namespace scene::formats
