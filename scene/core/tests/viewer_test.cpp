#include <gtest/gtest.h>

#include "scene/viewer/keyboard.h"
#include "scene/viewer/viewer.h"

namespace scene::viewer {
namespace {

TEST(Viewer, HeadlessFullScreenViewerDrawsItsDesignSizeWithoutClearing) {
    TGLScene scene;
    auto& camera = scene.Objects().AddNewChild<TGLCamera>();
    TGLFullScreenViewer viewer(TViewerMode::Headless);
    viewer.Scene = &scene;
    viewer.Camera = &camera;
    EXPECT_EQ(viewer.Width(), 800);
    EXPECT_EQ(viewer.Height(), 600);
    EXPECT_FALSE(viewer.Buffer.ClearColour);
    viewer.Buffer.ClearColour = true;
    viewer.Buffer.BackgroundColor = {0, 0, 1, 1};
    viewer.Render();
    viewer.Buffer.ClearColour = false;  // what was drawn stays
    viewer.Buffer.BackgroundColor = {1, 0, 0, 1};
    viewer.Render();
    const auto picture = viewer.Screenshot();
    ASSERT_EQ(picture.width, 800);
    EXPECT_EQ(picture.pixels[0], 0);
    EXPECT_EQ(picture.pixels[2], 255);
    EXPECT_TRUE(viewer.ProcessEvents());
    EXPECT_GT(viewer.Buffer.FramesPerSecond(), 0.0);
    viewer.Buffer.ResetPerformanceMonitor();
    EXPECT_EQ(viewer.Buffer.FramesPerSecond(), 0.0);
}

TEST(Viewer, SceneViewerRepaintsOnlyWhenAsked) {
    TGLScene scene;
    TGLSceneViewer viewer(TViewerMode::Headless, "Tumbrix - Scroller");
    viewer.Scene = &scene;
    EXPECT_EQ(viewer.Width(), 640);
    EXPECT_EQ(viewer.Height(), 480);
    EXPECT_FALSE(viewer.DispatchRepaint());
    viewer.Invalidate();
    EXPECT_TRUE(viewer.DispatchRepaint());
    EXPECT_FALSE(viewer.DispatchRepaint());
}

TEST(Keyboard, ScriptedKeysAnswerCharacterAndVirtualKeyQueries) {
    SetScriptedKeys({U'D', U'\x432', U'\x1b'}, true);
    EXPECT_TRUE(IsCharKeyDown(U'd'));
    EXPECT_TRUE(IsCharKeyDown(U'D'));
    EXPECT_TRUE(IsCharKeyDown(U'\x412'));  // capital ve
    EXPECT_FALSE(IsCharKeyDown(U'a'));
    EXPECT_TRUE(IsVirtualKeyDown(27));
    EXPECT_TRUE(IsVirtualKeyDown('D'));
    EXPECT_FALSE(IsVirtualKeyDown('W'));
    SetScriptedKeys({}, false);
    EXPECT_FALSE(IsCharKeyDown(U'd'));  // no window, no keyboard
}

}  // namespace
}  // namespace scene::viewer
