/*
 * Checks how an actor's frames follow time, by stepping a scene with chosen durations and
 * comparing current frame, next frame, fraction and end events. No test waits on a real clock, so
 * the outcomes depend on the numbers passed to Progress. Most tests use hand-written animations
 * without any mesh, while the last one writes model, animation and skin files and loads them.
 */
#include <gtest/gtest.h>

#include "scene/core/actor.h"
#include "scene/core/scene.h"
#include "scene/formats/format_error.h"
#include "test_files.h"

namespace scene {
namespace {

// An actor with the animations "RUN" 10..13, "IDLE" 20..22 and "ONE" 30..30.
TGLActor& MakeActor(TGLScene& scene, TActorAnimationMode mode, int interval) {
    // The scene owns the actor, so the returned reference is good only while the scene lives.
    auto& actor = scene.Objects().AddNewChild<TGLActor>();
    // Both ends belong to the animation: RUN has four frames, and ONE has a single frame that is
    // its own successor.
    actor.Animations = {{"RUN", 10, 13}, {"IDLE", 20, 22}, {"ONE", 30, 30}};
    actor.AnimationMode = mode;
    actor.Interval = interval;
    return actor;
}

// One row of the table: the mode, how many whole intervals to play, and the frames and number of
// end events expected after them.
struct FrameCase {
    const char* name;
    TActorAnimationMode mode;
    int steps;  // of one interval each
    int expectedCurrent;
    int expectedNext;
    int expectedEndEvents;
};

class FrameArithmetic : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameArithmetic, StepsFollowTheMode) {
    const FrameCase& c = GetParam();
    TGLScene scene;
    TGLActor& actor = MakeActor(scene, c.mode, 100);
    int endEvents = 0;
    // Attached before the switch, so the rows with zero steps also show that starting an animation
    // raises no end event.
    actor.OnEndFrameReached = [&](TGLActor&) { ++endEvents; };
    // Lower case on purpose: the animation is stored as RUN, so the lookup has to ignore case.
    actor.SwitchToAnimation("run");
    // Each step of 0.1 s is exactly one interval of 100 ms, so a step moves one frame.
    for (int i = 0; i < c.steps; ++i) scene.Progress(0.1, 0.1 * (i + 1));
    EXPECT_EQ(actor.CurrentFrame(), c.expectedCurrent);
    EXPECT_EQ(actor.NextFrameIndex(), c.expectedNext);
    EXPECT_EQ(endEvents, c.expectedEndEvents);
}

// The end event belongs to reaching the last frame, not to wrapping. Looping goes 10, 11, 12, 13
// in three steps with one event, the fourth step returns to 10 without another, and the seventh
// reaches 13 again for the second. Backward play mirrors this, and playing once stays on 13 with
// no repeated event.
INSTANTIATE_TEST_SUITE_P(Modes, FrameArithmetic,
                         ::testing::Values(FrameCase{"none_stays", aamNone, 5, 10, 10, 0},
                                           FrameCase{"loop_start", aamLoop, 0, 10, 11, 0},
                                           FrameCase{"loop_reaches_last", aamLoop, 3, 13, 10, 1},
                                           FrameCase{"loop_wraps", aamLoop, 4, 10, 11, 1},
                                           FrameCase{"loop_two_passes", aamLoop, 7, 13, 10, 2},
                                           FrameCase{"backward_starts_at_end", aamLoopBackward, 0, 13, 12, 0},
                                           FrameCase{"backward_reaches_first", aamLoopBackward, 3, 10, 13, 1},
                                           FrameCase{"backward_wraps_to_end", aamLoopBackward, 4, 13, 12, 1},
                                           FrameCase{"once_stops_at_end", aamPlayOnce, 9, 13, 13, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Actor, FractionRunsBetweenFramesAndCarriesOver) {
    TGLScene scene;
    TGLActor& actor = MakeActor(scene, aamLoop, 100);
    actor.SwitchToAnimation("RUN");
    scene.Progress(0.025, 0.025);
    EXPECT_EQ(actor.CurrentFrame(), 10);
    EXPECT_NEAR(actor.CurrentFrameDelta(), 0.25f, 1e-5f);
    // 0.25 of a frame plus a whole interval makes 1.25, so the frame moves by one and the quarter
    // is carried over.
    scene.Progress(0.1, 0.125);
    EXPECT_EQ(actor.CurrentFrame(), 11);
    EXPECT_NEAR(actor.CurrentFrameDelta(), 0.25f, 1e-5f);
    // The carried part is a share of a frame, not milliseconds. Were 25 ms kept instead, it would
    // count as half a frame at the new interval of 50 ms.
    actor.Interval = 50;
    scene.Progress(0.05, 0.175);  // a whole frame at the new pace
    EXPECT_EQ(actor.CurrentFrame(), 12);
    EXPECT_NEAR(actor.CurrentFrameDelta(), 0.25f, 1e-5f);
}

TEST(Actor, SmoothSwitchBlendsIntoTheNewAnimationAndStaysThere) {
    TGLScene scene;
    TGLActor& actor = MakeActor(scene, aamLoop, 100);
    actor.SwitchToAnimation("RUN");
    scene.Progress(0.1, 0.1);
    ASSERT_EQ(actor.CurrentFrame(), 11);
    actor.SwitchToAnimation("IDLE", true);
    EXPECT_EQ(actor.CurrentAnimation(), "IDLE");
    EXPECT_EQ(actor.CurrentFrame(), 11);    // the old pose ...
    EXPECT_EQ(actor.NextFrameIndex(), 20);  // ... blending into the new first frame
    scene.Progress(0.05, 0.15);
    EXPECT_EQ(actor.CurrentFrame(), 11);
    EXPECT_NEAR(actor.CurrentFrameDelta(), 0.5f, 1e-5f);
    // The two halves add up to one interval, which is how long the blend from the old pose lasts.
    scene.Progress(0.05, 0.2);
    EXPECT_EQ(actor.CurrentFrame(), 20);
    // Ten steps pass the three frames of IDLE several times, so a loop that went back to the old
    // pose at frame 11 would be caught.
    for (int i = 0; i < 10; ++i) {
        scene.Progress(0.1, 0.3 + 0.1 * i);
        EXPECT_GE(actor.CurrentFrame(), 20);
        EXPECT_LE(actor.CurrentFrame(), 22);
    }
}

TEST(Actor, SwitchWithoutSmoothingJumpsAndUnknownNamesChangeNothing) {
    TGLScene scene;
    TGLActor& actor = MakeActor(scene, aamLoop, 100);
    actor.SwitchToAnimation("IDLE");
    EXPECT_EQ(actor.CurrentFrame(), 20);
    EXPECT_EQ(actor.NextFrameIndex(), 21);
    // A name that is not in the list must leave both the animation and the frame as they were.
    actor.SwitchToAnimation("no");
    EXPECT_EQ(actor.CurrentAnimation(), "IDLE");
    EXPECT_EQ(actor.CurrentFrame(), 20);
}

TEST(Actor, SmoothedPassLastsFrameCountIntervals) {
    // A jump of four frames at 120 ms, switched smoothly: the end event comes
    // after exactly 4 x 120 ms, once.
    TGLScene scene;
    TGLActor& actor = MakeActor(scene, aamLoop, 120);
    actor.SwitchToAnimation("IDLE");
    // Added while IDLE is playing. The push may move the vector's storage, so the actor has to
    // cope with its list changing under a running animation.
    actor.Animations.push_back({"JUMP", 40, 43});
    double endedAt = -1;
    int events = 0;
    double now = 0;
    actor.OnEndFrameReached = [&](TGLActor&) {
        // Counts every event but keeps the time of the first, with -1 standing for none so far.
        ++events;
        if (endedAt < 0) endedAt = now;
    };
    actor.SwitchToAnimation("JUMP", true);
    // 48 steps of 10 ms make 480 ms: 120 for the blend from the old pose into frame 40, then 120
    // each to reach 41, 42 and 43. The time is set before the step so that the handler reads the
    // moment the step ends at.
    for (int i = 1; i <= 48; ++i) {
        now = i * 0.01;
        scene.Progress(0.01, now);
    }
    EXPECT_NEAR(endedAt, 0.48, 1e-6);
    EXPECT_EQ(events, 1);
}

TEST(Actor, HandlerMaySwitchAnimationAndRemoveItself) {
    TGLScene scene;
    TGLActor& actor = MakeActor(scene, aamLoop, 50);
    actor.SwitchToAnimation("RUN", true);
    actor.OnEndFrameReached = [](TGLActor& sender) {
        // Clearing the member from within the call requires that the actor keeps the running
        // function alive until it returns. The lambda captures nothing and goes on using only its
        // argument.
        sender.OnEndFrameReached = nullptr;
        sender.SwitchToAnimation("ONE", true);
    };
    // Two seconds at 50 ms per frame is far longer than RUN, so the switch has happened and the
    // actor has settled on the single frame of ONE.
    for (int i = 1; i <= 40; ++i) scene.Progress(0.05, 0.05 * i);
    EXPECT_EQ(actor.CurrentAnimation(), "ONE");
    EXPECT_EQ(actor.CurrentFrame(), 30);
    EXPECT_EQ(actor.NextFrameIndex(), 30);
    EXPECT_FALSE(actor.OnEndFrameReached);
}

// Pictures between steps show the pose between the one before the step
// and the one after it, across a change of frame too.
TEST(Actor, DrawnPoseBlendsThroughTheLastStep) {
    struct Case {
        const char* name;
        double firstStep, step;  // seconds; 100 ms per frame
        float blend;
        TActorPose expected;
    } cases[] = {
        {"within a frame", 0.02, 0.04, 0.5f, {10, 11, 0.4f}},  // 0.2 to 0.6 of frame 10
        {"across a frame", 0.08, 0.04, 0.5f, {11, 12, 0.0f}},  // 0.8 of 10 to 0.2 of 11
        {"early across", 0.08, 0.04, 0.25f, {10, 11, 0.9f}},   // a quarter of 0.4 on from 0.8
        {"blend 1 is the pose now", 0.08, 0.04, 1.0f, {11, 12, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGLScene scene;
        TGLActor& actor = MakeActor(scene, aamLoop, 100);
        actor.SwitchToAnimation("run");
        scene.Progress(c.firstStep, c.firstStep);
        scene.Progress(c.step, c.firstStep + c.step);
        // Counted from frame 10, the crossing step runs from 0.8 to 1.2. A blend of 0.5 lands on
        // 1.0, to be reported as frame 11 with fraction 0, and 0.25 lands on 0.9, still in frame
        // 10.
        const TActorPose pose = actor.DrawnPose(c.blend);
        EXPECT_EQ(pose.frame, c.expected.frame);
        EXPECT_EQ(pose.next, c.expected.next);
        EXPECT_NEAR(pose.delta, c.expected.delta, 1e-4f);
    }
    // A switch of animation in the step shows the pose now.
    TGLScene scene;
    TGLActor& actor = MakeActor(scene, aamLoop, 100);
    actor.SwitchToAnimation("run");
    scene.Progress(0.05, 0.05);
    // OnProgress runs at the end of the object's step, after the scene has had the earlier pose
    // kept, so the kept pose belongs to RUN and the present one to IDLE.
    actor.OnProgress = [](TGLBaseSceneObject& self, double, double) {
        static_cast<TGLActor&>(self).SwitchToAnimation("idle");
    };
    scene.Progress(0.01, 0.06);
    ASSERT_EQ(actor.CurrentFrame(), 20);
    const TActorPose pose = actor.DrawnPose(0.5f);
    EXPECT_EQ(pose.frame, 20);
    EXPECT_EQ(pose.next, actor.NextFrameIndex());
    // Compared exactly, since the present pose should come back without any mixing.
    EXPECT_EQ(pose.delta, actor.CurrentFrameDelta());
}

TEST(Actor, LoadsMd3FramesAnimationsWithLegsShiftAndSkin) {
    using namespace scene::testing;
    TestMd3 model;
    model.frames = 6;
    WriteFile("actor/lower.md3", MakeMd3(model));
    // The first number is the start frame and the second the frame count. The torso's four frames,
    // 3 to 6, are not in a legs model, so leg animations move back by four: LEGS_RUN at 7 with 3
    // frames becomes 3 to 5.
    WriteText("actor/animation.cfg",
              "sex m\n"
              "0 2 2 20 // BOTH_DEATH1\n"
              "2 1 1 20 // BOTH_DEAD1\n"
              "3 4 4 20 // TORSO_STAND\n"
              "7 3 3 15 // LEGS_RUN\n"
              "10 1 1 15 // LEGS_IDLE\n");
    WriteFile("actor/skin.tga", MakeTga(2, 2, {255, 0, 0, 255}));
    // The tag line names no picture, so only the body line may produce a material, which the
    // library count below confirms.
    WriteText("actor/lower_default.skin", "tag_torso,\nbody," + TestFolder() + "actor/skin.tga\n");

    TGLScene scene;
    TGLMaterialLibrary library;
    auto& legs = scene.Objects().AddNewChild<TGLActor>();
    legs.MaterialLibrary = &library;
    legs.LoadFromFile(TestFolder() + "actor/lower.md3");
    EXPECT_EQ(legs.FrameCount(), 6);
    EXPECT_EQ(legs.EndFrame(), 5);
    ASSERT_EQ(legs.MeshObjects.Count(), 1);
    EXPECT_FLOAT_EQ(legs.MeshObjects[0].MorphTargets[5].Vertices[1].x, 6.0f);

    legs.LoadAnimations(TestFolder() + "actor/animation.cfg", "BOTH");
    // The second call adds to the list: two BOTH entries, then two LEGS entries, with the TORSO
    // line left out by both prefixes. Index 2 is therefore the first leg animation.
    legs.LoadAnimations(TestFolder() + "actor/animation.cfg", "LEGS");
    ASSERT_EQ(legs.Animations.size(), 4u);
    EXPECT_EQ(legs.Animations[2].Name, "LEGS_RUN");
    EXPECT_EQ(legs.Animations[2].StartFrame, 3);  // 7 moved back by 7 - 3
    EXPECT_EQ(legs.Animations[2].EndFrame, 5);

    legs.LoadSkin(TestFolder() + "actor/lower_default.skin");
    ASSERT_EQ(library.Count(), 1);
    EXPECT_EQ(legs.MeshObjects[0].FaceGroups[0]->MaterialName, library.Materials(0).Name);

    // A missing skin leaves the part untextured; a missing configuration is an error.
    auto& head = scene.Objects().AddNewChild<TGLActor>();
    head.MaterialLibrary = &library;
    head.LoadFromFile(TestFolder() + "actor/lower.md3");
    head.LoadSkin(TestFolder() + "actor/missing.skin");
    EXPECT_EQ(head.MeshObjects[0].FaceGroups[0]->MaterialName, "skin");
    EXPECT_THROW(head.LoadAnimations(TestFolder() + "actor/none.cfg", "BOTH"), formats::FormatError);
    // Caught by hand because the message is checked as well as the type; FAIL reports the case
    // where nothing is thrown.
    try {
        head.LoadFromFile("models/none.md3");
        FAIL();
    } catch (const formats::MissingFileError& error) {
        EXPECT_STREQ(error.what(), "File not found: \"models/none.md3\"");
    }
}

}  // namespace
}  // namespace scene
