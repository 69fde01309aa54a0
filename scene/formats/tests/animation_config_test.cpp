/*
 * Tests the animation config reader on text held in memory: keyword and animation lines, frame
 * ranges picked by name prefix, the shift applied to LEGS frames, and the errors for malformed or
 * missing files. Several tests share kConfig, so a change to its frame numbers alters the values
 * they expect.
 */
#include <gtest/gtest.h>

#include "scene/formats/animation_config.h"
#include "scene/formats/format_error.h"
#include "common/unicode_path.h"

namespace scene::formats {
namespace {

// Mixes tabs, runs of spaces, CRLF ends, a blank line, a lower-case name and trailing words. The
// numbers are first frame, frame count, looping frames and frames per second.
constexpr const char* kConfig =
    "// animation config file\r\n"
    "sex m\r\n"
    "headoffset 0 0 0\r\n"
    "footsteps normal\r\n"
    "\r\n"
    "0\t30\t0\t25\t\t// BOTH_DEATH1\r\n"
    "29  1  0  25  // BOTH_DEAD1\r\n"
    "30 40 0 20 // TORSO_GESTURE\r\n"
    "70 6 0 15 // TORSO_ATTACK extra words\r\n"
    "76 5 0 15 // TORSO_STAND\r\n"
    "90 8 8 20 // LEGS_WALKCR\r\n"
    "98 12 12 20 // legs_run\r\n"
    "110 0 0 20 // LEGS_TURN\r\n";

TEST(AnimationConfigReader, ReadsKeywordsAndAnimations) {
    const AnimationConfig config = ParseAnimationConfig(kConfig, "animation.cfg");
    // The leading comment and the blank line do not count as keywords.
    ASSERT_EQ(config.keywords.size(), 3u);
    EXPECT_EQ(config.keywords[1].keyword, "headoffset");
    EXPECT_EQ(config.keywords[1].values, (std::vector<std::string>{"0", "0", "0"}));
    ASSERT_EQ(config.animations.size(), 8u);
    // The words after the name are dropped.
    EXPECT_EQ(config.animations[3].name, "TORSO_ATTACK");
    EXPECT_EQ(config.animations[3].firstFrame, 70);
    EXPECT_EQ(config.animations[3].frameCount, 6);
    EXPECT_EQ(config.animations[5].loopingFrames, 8);
    EXPECT_EQ(config.animations[5].fps, 20);
}

TEST(AnimationConfigReader, PrefixSelectsAnimationsAndShiftsLegs) {
    const AnimationConfig config = ParseAnimationConfig(kConfig, "animation.cfg");
    // First LEGS frame 90 minus first TORSO frame 30.
    EXPECT_EQ(config.legsFrameShift(), 60);

    const auto both = config.rangesWithPrefix("BOTH");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].startFrame, 0);
    // End frames are inclusive: 0 + 30 - 1 = 29.
    EXPECT_EQ(both[0].endFrame, 29);
    EXPECT_EQ(both[1].startFrame, 29);
    EXPECT_EQ(both[1].endFrame, 29);

    const auto legs = config.rangesWithPrefix("LEGS");
    ASSERT_EQ(legs.size(), 3u);
    EXPECT_EQ(legs[0].name, "LEGS_WALKCR");
    // Shifted by 60: 90 becomes 30, and 8 frames end at 30 + 8 - 1 = 37.
    EXPECT_EQ(legs[0].startFrame, 30);
    EXPECT_EQ(legs[0].endFrame, 37);
    EXPECT_EQ(legs[1].name, "legs_run");  // prefix compared without regard to case
    EXPECT_EQ(legs[1].startFrame, 38);
    // A zero count still plays its one frame.
    EXPECT_EQ(legs[2].startFrame, 50);
    // 110 - 60 = 50; start + count - 1 would give 49, before the start.
    EXPECT_EQ(legs[2].endFrame, 50);

    const auto torso = config.rangesWithPrefix("TORSO");
    ASSERT_EQ(torso.size(), 3u);
    EXPECT_EQ(torso[2].startFrame, 76);  // the torso is not shifted
    EXPECT_EQ(torso[2].endFrame, 80);
    // "TORS" begins these names but is not the whole part before the underscore, so it selects
    // nothing.
    EXPECT_TRUE(config.rangesWithPrefix("TORS").empty());
}

TEST(AnimationConfigReader, NoShiftWithoutBothGroups) {
    // With no TORSO animation there is nothing to measure the shift from, so frame 5 stays 5.
    const AnimationConfig config = ParseAnimationConfig("5 2 0 10 // LEGS_IDLE\n", "a.cfg");
    EXPECT_EQ(config.legsFrameShift(), 0);
    EXPECT_EQ(config.rangesWithPrefix("LEGS").at(0).startFrame, 5);
}

TEST(AnimationConfigReader, RejectsMalformedLinesNamingFileAndLine) {
    // The first case lacks one of the four numbers, and its message shows that lines count from 1
    // with keyword lines included. 99999999999 is too big for a 32-bit integer.
    const struct {
        const char* text;
        const char* messagePart;
    } cases[] = {
        {"sex m\n0 30 0 // BOTH_DEATH1\n", "a.cfg: line 2"},
        {"0 30 x 25 // BOTH_DEATH1\n", "\"x\" is not a whole number"},
        {"0 30 0 25.5 // BOTH_DEATH1\n", "\"25.5\" is not a whole number"},
        {"-4 30 0 25 // BOTH_DEATH1\n", "negative"},
        {"0 -1 0 25 // BOTH_DEATH1\n", "negative"},
        {"0 99999999999 0 25 // BOTH_DEATH1\n", "not a whole number"},
    };
    for (const auto& c : cases) {
        try {
            ParseAnimationConfig(c.text, "a.cfg");
            // Reached only if nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << c.text << " accepted";
        } catch (const FormatError& error) {
            EXPECT_NE(std::string(error.what()).find(c.messagePart), std::string::npos) << error.what();
        }
    }
}

TEST(AnimationConfigReader, MissingFileUsesTheGamesMessage) {
    try {
        LoadAnimationConfig("models/players/none/animation.cfg");
        // FAIL returns from the test, so a load that succeeds cannot pass unnoticed.
        FAIL() << "no error";
    } catch (const MissingFileError& error) {
        EXPECT_EQ(error.what(), "Cannot open file " + common::ShownPath("models/players/none/animation.cfg"));
    }
}

}  // namespace
}  // namespace scene::formats
