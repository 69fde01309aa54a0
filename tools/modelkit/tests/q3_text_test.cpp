/*
 * Pins down the exact text of skin and animation files, separators and line ends included, and the
 * fixed order of the player animations.
 */
#include "modelkit/q3_text.h"

#include <gtest/gtest.h>

using namespace modelkit;

TEST(Q3Text, SkinLinesPairSurfacesWithPictures) {
    EXPECT_EQ(FormatSkin({{"l_legs", "models/players/razor/legs.jpg"}, {"tag_torso", ""}}),
              "l_legs,models/players/razor/legs.jpg\ntag_torso,\n");
}

TEST(Q3Text, AnimationLinesCarryFramesAndTheNameAfterTheComment) {
    // An empty line must separate the header lines from the table.
    const std::string text = FormatAnimationCfg({"sex m"}, {{"BOTH_DEATH1", 0, 12, 0, 20}, {"LEGS_RUN", 40, 8, 8, 14}});
    EXPECT_EQ(text, "sex m\n\n0\t12\t0\t20\t\t// BOTH_DEATH1\n40\t8\t8\t14\t\t// LEGS_RUN\n");
}

TEST(Q3Text, PlayerOrderIsBothThenTorsoThenLegs) {
    const auto& order = PlayerAnimationOrder();
    ASSERT_EQ(order.size(), 25u);
    EXPECT_EQ(order.front(), "BOTH_DEATH1");
    // Indices 6 and 13 are where the groups change: 6 BOTH, 7 TORSO and 12 LEGS entries make 25.
    EXPECT_EQ(order[6], "TORSO_GESTURE");
    EXPECT_EQ(order[13], "LEGS_WALKCR");
    EXPECT_EQ(order.back(), "LEGS_TURN");
}
