#pragma once
// The two small text files that go with MD3 player models.
#include <string>
#include <utility>
#include <vector>

namespace modelkit {

// One "surface,picture" line per entry; an empty picture marks a tag line.
std::string FormatSkin(const std::vector<std::pair<std::string, std::string>>& entries);

struct AnimationEntry {
    std::string name;
    int firstFrame = 0;
    int frameCount = 1;
    int loopingFrames = 0;
    int fps = 15;
};

// Keyword lines first, then "first count looping fps // NAME" per animation.
std::string FormatAnimationCfg(const std::vector<std::string>& keywordLines,
                               const std::vector<AnimationEntry>& animations);

// The conventional animation order of player models: BOTH, then TORSO, then LEGS.
const std::vector<std::string>& PlayerAnimationOrder();

}  // namespace modelkit
