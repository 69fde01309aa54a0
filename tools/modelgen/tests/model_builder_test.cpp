#include "model_builder.h"

#include <gtest/gtest.h>

#include "primitives.h"
#include "skeleton.h"

using namespace modelgen;

namespace {

// A stick figure: legs file holds BOTH and LEGS frames, upper holds BOTH and
// TORSO frames relative to the waist joint, as player models are split.
const char* kFigure = R"(
model fig
file lower lower.md3 frames BOTH LEGS
file upper upper.md3 root waist frames BOTH TORSO
file head head.md3 root neck
surface legs lower legs.jpg
surface body upper body.jpg
surface face head face.jpg
joint hips - 0 0 0
joint thigh.l hips 0 3 -1 mirror
joint waist hips 0 0 2
joint neck waist 0 0 10
joint hand waist 4 -6 4
box thigh.l legs center 0 0 -5 size 2 2 10 mirror
box waist body center 0 0 5 size 6 8 10
box hand body size 1 1 1
sphere neck face center 0 0 3 radius 3
tag tag_torso lower waist
tag tag_head upper neck
tag tag_weapon upper hand rotate 0 -20 0
skin lower_default.skin lower
animcfg animation.cfg
cfgline sex m
pose stand
pose bend
  hips 0 30 0 move 0 0 -5
  waist 0 20 0
pose step
  thigh.l 0 -40 0
  thigh.r 0 40 0
pose aim
  waist 0 0 15
anim BOTH_DEATH1 3 once stand bend
anim BOTH_DEAD1 1 once bend
anim TORSO_ATTACK 2 loop stand aim
anim LEGS_RUN 4 loop stand step
)";

Vec3 Apply(const modelkit::Md3Tag& tag, Vec3 p) {
    return tag.origin + tag.axis[0] * p.x + tag.axis[1] * p.y + tag.axis[2] * p.z;
}

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

TEST(ModelBuilder, FilesHoldTheirAnimationsFramesAndTheConfigCountsThemAll) {
    const auto d = ParseDescription(kFigure, "fig");
    const auto model = BuildModel(d);
    ASSERT_EQ(model.files.size(), 3u);
    EXPECT_EQ(model.files[0].md3.frameNames.size(), 3u + 1 + 4);  // BOTH + LEGS
    EXPECT_EQ(model.files[1].md3.frameNames.size(), 3u + 1 + 2);  // BOTH + TORSO
    EXPECT_EQ(model.files[2].md3.frameNames.size(), 1u);
    EXPECT_EQ(model.files[0].md3.frameNames[4], "LEGS_RUN01");
    EXPECT_EQ(model.textFiles.at("animation.cfg"),
              "sex m\n\n0\t3\t0\t15\t\t// BOTH_DEATH1\n3\t1\t0\t15\t\t// BOTH_DEAD1\n"
              "4\t2\t2\t15\t\t// TORSO_ATTACK\n6\t4\t4\t15\t\t// LEGS_RUN\n");
    // Legs frame of LEGS_RUN after the reader's shift: 6 - (6 - 4) = 4.
    EXPECT_EQ(model.files[0].frameAnimations[4], "LEGS_RUN");
    EXPECT_EQ(model.textFiles.at("lower_default.skin"), "legs,legs.jpg\ntag_torso,\n");
    // Every part of the skinned surface is in the legs file.
    ASSERT_EQ(model.files[0].md3.surfaces.size(), 1u);
    EXPECT_EQ(model.files[0].md3.surfaces[0].name, "legs");
}

// Joining the parts through their tags must put every vertex where the whole
// skeleton has it, in every frame; otherwise the figure comes apart in game.
TEST(ModelBuilder, PartsJoinedThroughTagsMatchTheSkeleton) {
    const auto d = ParseDescription(kFigure, "fig");
    const auto model = BuildModel(d);
    const auto& lower = model.files[0].md3;
    const auto& upper = model.files[1].md3;
    const auto& head = model.files[2].md3;
    // Upper frame 1 (BOTH_DEATH1, second frame) pairs with lower frame 1.
    for (const int frame : {0, 1, 2, 3}) {
        const auto samples = SampleAnimation(d, d.anims[frame < 3 ? 0 : 1]);
        const auto world = EvaluateJoints(d, samples[frame < 3 ? frame : 0].pose);
        const modelkit::Md3Tag torsoTag = lower.tags[frame][0];
        ExpectNear(torsoTag.origin, world[JointIndex(d, "waist")].t);
        // The waist box's first vertex, in skeleton space and through the tag.
        const PartMesh box = BuildPrimitive(d.parts[2]);
        const Vec3 expected = world[JointIndex(d, "waist")].apply(box.positions[0]);
        ExpectNear(Apply(torsoTag, upper.surfaces[0].positions[frame][0]), expected);
        // The head rides the upper file's tag_head.
        const modelkit::Md3Tag headTag = upper.tags[frame][0];
        const PartMesh ball = BuildPrimitive(d.parts[4]);
        ExpectNear(Apply(torsoTag, Apply(headTag, head.surfaces[0].positions[0][5])),
                   world[JointIndex(d, "neck")].apply(ball.positions[5]));
    }
    // The weapon tag keeps its own turn: its forward axis tips 20 degrees up at rest.
    const auto& weaponTag = upper.tags[0][1];
    EXPECT_EQ(weaponTag.name, "tag_weapon");
    EXPECT_NEAR(weaponTag.axis[0].z, std::sin(20 * 3.14159265f / 180), 1e-4);
}

TEST(ModelBuilder, LoopsReturnToTheirFirstKeyWithoutRepeatingIt) {
    const auto d = ParseDescription(kFigure, "fig");
    const auto frames = SampleAnimation(d, d.anims[3]);  // LEGS_RUN: stand, step over 4 frames
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_FLOAT_EQ(frames[0].pose.joints.count("thigh.l") ? frames[0].pose.joints.at("thigh.l").rotate.y : 0, 0);
    EXPECT_FLOAT_EQ(frames[2].pose.joints.at("thigh.l").rotate.y, -40);
    EXPECT_NEAR(frames[3].pose.joints.at("thigh.l").rotate.y, -20, 1e-3);
    const auto once = SampleAnimation(d, d.anims[0]);
    EXPECT_FLOAT_EQ(once.back().pose.joints.at("waist").rotate.y, 20);  // ends on its last key
}

TEST(ModelBuilder, PlayerAnimationsOutOfOrderAreRejected) {
    std::string text = kFigure;
    text += "anim TORSO_STAND 1 once stand\n";
    const auto d = ParseDescription(text, "fig");
    EXPECT_THROW(BuildModel(d), common::SourceError);
}
