/*
 * Formats the text companions of a player model by plain concatenation, keeping entries in the
 * order the caller gives them, and supplies the fixed list of animation names.
 */
#include "modelkit/q3_text.h"

#include <cstdio>

namespace modelkit {

std::string FormatSkin(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text;
    for (const auto& [surface, picture] : entries) text += surface + "," + picture + "\n";
    return text;
}

std::string FormatAnimationCfg(const std::vector<std::string>& keywordLines,
                               const std::vector<AnimationEntry>& animations) {
    std::string text;
    for (const auto& line : keywordLines) text += line + "\n";
    // The blank line separates keywords from animations, so it is left out when there are no
    // keywords.
    if (!keywordLines.empty()) text += "\n";
    // An entry LEGS_RUN with first frame 6, 4 frames, 4 looping and 15 fps becomes 6, 4, 4 and 15
    // separated by tabs, then the name as a trailing comment.
    for (const auto& a : animations) {
        char line[160];
        std::snprintf(line, sizeof line, "%d\t%d\t%d\t%d\t\t// %s\n", a.firstFrame, a.frameCount, a.loopingFrames,
                      a.fps, a.name.c_str());
        text += line;
    }
    return text;
}

const std::vector<std::string>& PlayerAnimationOrder() {
    static const std::vector<std::string> order = {
        "BOTH_DEATH1",  "BOTH_DEAD1",    "BOTH_DEATH2", "BOTH_DEAD2",  "BOTH_DEATH3", "BOTH_DEAD3",   "TORSO_GESTURE",
        "TORSO_ATTACK", "TORSO_ATTACK2", "TORSO_DROP",  "TORSO_RAISE", "TORSO_STAND", "TORSO_STAND2", "LEGS_WALKCR",
        "LEGS_WALK",    "LEGS_RUN",      "LEGS_BACK",   "LEGS_SWIM",   "LEGS_JUMP",   "LEGS_LAND",    "LEGS_JUMPB",
        "LEGS_LANDB",   "LEGS_IDLE",     "LEGS_IDLECR", "LEGS_TURN"};
    return order;
}

}  // namespace modelkit
