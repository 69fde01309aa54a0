/*
 * Drives animated sprites with hand-made time steps through the scene's Progress and records what
 * their frame and end handlers see. Time comes only from the arguments, so frame counts are exact
 * and nothing waits on a real clock. The last test uses no time at all: it copies one sprite to
 * another and compares the properties.
 */
#include <gtest/gtest.h>

#include "scene/core/objects.h"
#include "scene/core/scene.h"

namespace scene {
namespace {

TEST(AnimatedSprite, ExplosionPlaysFramesZeroToSixtyFourThenStops) {
    TGLScene scene;
    auto& explosion = scene.Objects().AddNewChild<TGLAnimatedSprite>();
    explosion.SetFrameRate(30);
    explosion.Animations.push_back({"", 0, 64, 128, 128, 30, "boom"});
    explosion.AnimationMode = samPlayOnce;
    explosion.SetAnimationIndex(0);
    explosion.Rotation = -90;
    std::vector<int> framesSeen;
    int endEvents = 0;
    // Attached after SetAnimationIndex, so the first frame recorded is the one the first step
    // reaches, 1 and not 0.
    explosion.OnFrameChanged = [&](TGLAnimatedSprite& sender) {
        sender.Rotation += 1;
        framesSeen.push_back(sender.CurrentFrame());
    };
    explosion.OnEndFrameReached = [&](TGLAnimatedSprite& sender) {
        ++endEvents;
        // Leaving play-once here ends the loop below and also prevents a further step on that
        // tick, so the end is reported once.
        sender.AnimationMode = samNone;
    };
    // 30 frames a second give 1000 / 30 = 33 whole milliseconds, which is why each tick below
    // advances by 0.033 s: one tick, one frame.
    ASSERT_EQ(explosion.Interval(), 33);
    int ticks = 0;
    while (explosion.AnimationMode != samNone && ticks < 200) {
        scene.Progress(0.033, 0.033 * ++ticks);
    }
    EXPECT_EQ(ticks, 65);  // 64 steps, then the end report at frame 64
    EXPECT_EQ(endEvents, 1);
    EXPECT_EQ(explosion.CurrentFrame(), 64);
    // One degree for each of the 64 frame changes: -90 + 64 = -26.
    EXPECT_EQ(explosion.Rotation, -26);
    ASSERT_EQ(framesSeen.size(), 64u);
    EXPECT_EQ(framesSeen.front(), 1);
    EXPECT_EQ(framesSeen.back(), 64);
}

TEST(AnimatedSprite, EndReportComesBeforeEachStepAtTheLastFrame) {
    // Without a handler that stops it, play-once keeps reporting its end at
    // the last frame but never steps past it.
    TGLScene scene;
    auto& sprite = scene.Objects().AddNewChild<TGLAnimatedSprite>();
    sprite.SetFrameRate(10);
    sprite.Animations.push_back({"", 3, 4, 8, 8, 10, ""});
    sprite.AnimationMode = samPlayOnce;
    sprite.SetAnimationIndex(0);
    std::vector<std::string> events;
    sprite.OnFrameChanged = [&](TGLAnimatedSprite& s) { events.push_back("frame" + std::to_string(s.CurrentFrame())); };
    sprite.OnEndFrameReached = [&](TGLAnimatedSprite& s) {
        events.push_back("end" + std::to_string(s.CurrentFrame()));
    };
    for (int i = 1; i <= 3; ++i) scene.Progress(0.1, 0.1 * i);
    // Tick 1 steps from 3 to 4; ticks 2 and 3 each report the end first and then a frame change
    // that stays at 4.
    const std::vector<std::string> expected{"frame4", "end4", "frame4", "end4", "frame4"};
    EXPECT_EQ(events, expected);
}

TEST(Sprite, AssignCopiesEveryPropertyButNotHandlersOrChildren) {
    TGLScene scene;
    TGLMaterialLibrary library;
    auto& flash = scene.Objects().AddNewChild<TGLSprite>();
    flash.Width = 30;
    flash.Height = 30;
    flash.Visible = false;
    flash.NoZWrite = true;
    flash.Material.BlendingMode = bmAdditive;
    flash.Material.MaterialLibrary = &library;
    flash.Material.LibMaterialName = "rocketl_flash";
    flash.Position = {1, 2, 3};
    flash.OnProgress = [](TGLBaseSceneObject&, double, double) {};
    flash.AddNewChild<TGLDummyCube>();
    auto& bullet = scene.Objects().AddNewChild<TGLSprite>();
    bullet.Assign(flash);
    EXPECT_EQ(bullet.Width, 30);
    EXPECT_EQ(bullet.Height, 30);
    EXPECT_FALSE(bullet.Visible);
    EXPECT_EQ(bullet.Material.BlendingMode, bmAdditive);
    // Compared by address: both sprites refer to the same library object.
    EXPECT_EQ(bullet.Material.MaterialLibrary, &library);
    EXPECT_EQ(bullet.Material.LibMaterialName, "rocketl_flash");
    EXPECT_EQ(bullet.Position, glm::vec3(1, 2, 3));
    EXPECT_FALSE(bullet.OnProgress);
    EXPECT_EQ(bullet.Count(), 0);
}

}  // namespace
}  // namespace scene
