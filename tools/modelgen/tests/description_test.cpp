/*
 * Feeds small text models to ParseDescription and checks the structure it returns or the error it
 * throws. Each test appends its own lines to the shared base text, so the base decides which
 * joints, surfaces and files exist and on which line the added text starts.
 */
#include "source_error_expect.h"
#include "description.h"

#include <gtest/gtest.h>

using namespace modelgen;

namespace {
const char* kBase =
    "model test\n"
    "file main main.md3\n"
    "surface skin main skin.jpg color 255 0 0\n"
    "joint hips - 0 0 0\n"
    "joint thigh.l hips 0 4 -1 mirror\n";
}

TEST(Description, MirroredJointsAndPartsSwapSides) {
    const auto d = ParseDescription(std::string(kBase) + "box thigh.l skin center 1 2 3 rotate 10 20 30 mirror\n", "t");
    ASSERT_NE(d.joint("thigh.r"), nullptr);
    EXPECT_FLOAT_EQ(d.joint("thigh.r")->offset.y, -4);
    // One box line with mirror gives two parts: the written one first, its twin on thigh.r second.
    ASSERT_EQ(d.parts.size(), 2u);
    EXPECT_EQ(d.parts[1].joint, "thigh.r");
    EXPECT_FLOAT_EQ(d.parts[1].center.y, -2);
    // Mirroring across the x-z plane negates y positions and the turns about x and z, while the
    // turn about y keeps its sign: 10 20 30 becomes -10 20 -30.
    EXPECT_FLOAT_EQ(d.parts[1].rotate.x, -10);
    EXPECT_FLOAT_EQ(d.parts[1].rotate.y, 20);
    EXPECT_FLOAT_EQ(d.parts[1].rotate.z, -30);
    EXPECT_FLOAT_EQ(d.surface("skin")->color.x, 1.0f);
}

TEST(Description, PosesInheritFromTheirBase) {
    const auto d = ParseDescription(std::string(kBase) +
                                        "pose stand\n  hips 0 0 0 move 0 0 1\n  thigh.l 0 -10 0\n"
                                        "pose step from stand\n  thigh.l 0 -40 0\n"
                                        "anim LEGS_RUN 4 loop stand step\n",
                                    "t");
    const PoseDef* step = d.pose("step");
    ASSERT_NE(step, nullptr);
    // The text of step never mentions hips, so this value can only come from stand.
    EXPECT_FLOAT_EQ(step->joints.at("hips").move.z, 1);
    EXPECT_FLOAT_EQ(step->joints.at("thigh.l").rotate.y, -40);
    // Overriding a joint in the derived pose must leave the base pose's own value alone.
    EXPECT_FLOAT_EQ(d.pose("stand")->joints.at("thigh.l").rotate.y, -10);
    ASSERT_EQ(d.anims.size(), 1u);
    EXPECT_TRUE(d.anims[0].loop);
}

TEST(Description, ErrorsNameTheLine) {
    const common::test::SourceErrorCase cases[] = {
        {"box nowhere skin\n", 6, "unknown joint 'nowhere'"},
        {"box hips skin size 1 x 1\n", 6, "'x' is not a number"},
        {"hips 0 0 0\n", 6, "'hips' is neither a keyword nor inside a pose"},
        {"sphere hips skin segments 2\n", 6, "segments must be 3..256"},
        {"anim A 3 sometimes k\n", 6, "expected loop or once"},
        {"anim A 3 loop missing\n", 0, "unknown pose 'missing'"},
        {"joint late nobody 0 0 0\n", 0, "parent 'nobody' must be defined before it"},
        {"surface s2 other x.jpg\n", 0, "unknown file 'other'"},
        {"pose p from q\n", 6, "unknown base pose 'q'"},
        {"model a b\n", 6, "unexpected text 'b'"},
    };
    for (const auto& c : cases)
        common::test::ExpectSourceError(
            [](const std::string& text) { ParseDescription(std::string(kBase) + text, "t"); }, "t", c);
}
