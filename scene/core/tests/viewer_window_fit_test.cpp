// A viewer's window resized and switched with Alt+Enter: the full-screen
// viewer keeps its 800 x 600 picture with black bars and maps the pointer
// through them; Alt+Enter goes to the full screen and back and never reaches
// the game as Enter.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

#include "scene/viewer/keyboard.h"
#include "scene/viewer/viewer.h"
#include "viewer_events.h"

namespace scene::viewer {
namespace {

void PushKey(Uint32 type, SDL_Scancode scancode, Uint16 mod) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class ViewerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // ctest runs window tests on an X server of their own.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display: run it through ctest";
    }
};

TEST_F(ViewerWindow, AResizedShooterWindowKeepsItsPictureAndMapsThePointerThroughTheBars) {
    TGLFullScreenViewer viewer(TViewerMode::Window, 800, 600, "fit test");
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE);
    SDL_SetWindowSize(window, 1280, 1024);  // 1.6x, 32 px bars above and below
    auto centreMaps = [&] {
        int x = 0, y = 0;
        viewer.WindowToPicture(640, 512, x, y);
        return x == 400 && y == 300;
    };
    ASSERT_TRUE(EventsUntil(viewer, centreMaps)) << "the picture never filled the larger window";
    EXPECT_EQ(viewer.Width(), 800);
    EXPECT_EQ(viewer.Height(), 600);
    int x = 0, y = 0;
    viewer.WindowToPicture(0, 32, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    viewer.WindowToPicture(0, 10, x, y);
    EXPECT_LT(y, 0) << "a point on the bar lies above the picture";
    viewer.WindowToPicture(1279, 991, x, y);
    EXPECT_EQ(x, 799);
    EXPECT_EQ(y, 599);
}

TEST_F(ViewerWindow, AltEnterSwitchesToTheFullScreenAndBackWithoutAnEnterKeyPress) {
    TGLFullScreenViewer viewer(TViewerMode::Window, 800, 600, "toggle test");
    std::vector<char> pressed;
    viewer.OnKeyPress = [&pressed](char key) { pressed.push_back(key); };
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    auto fullScreen = [window] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; };
    ASSERT_FALSE(fullScreen());

    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
    viewer.ProcessEvents();
    EXPECT_TRUE(fullScreen());
    EXPECT_FALSE(IsVirtualKeyDown(13));
    PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
    PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT);
    viewer.ProcessEvents();
    EXPECT_FALSE(fullScreen());
    EXPECT_TRUE(pressed.empty()) << "Alt+Enter reached the game as a key press";

    // The picture still shows: a frame drawn after the switches is presented.
    TGLScene scene;
    viewer.Scene = &scene;
    viewer.Camera = &scene.Objects().AddNewChild<TGLCamera>();
    viewer.Buffer.ClearColour = true;
    viewer.Buffer.BackgroundColor = {0, 1, 0, 1};
    viewer.Render();
    const auto picture = viewer.Screenshot();
    ASSERT_EQ(picture.width, 800);
    EXPECT_EQ(picture.pixels[1], 255);

    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_NONE);
    viewer.ProcessEvents();
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0], '\r') << "Enter alone is still the game's";
    EXPECT_FALSE(fullScreen());
}

}  // namespace
}  // namespace scene::viewer
