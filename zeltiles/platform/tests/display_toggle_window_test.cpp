// Alt+Enter in a zeltiles window: the window becomes the full screen and
// back, the surfaces are lost so the game restores its picture, and the
// chord's Enter never reaches the game as a key. Nothing is presented here:
// presenting loads Mesa into the process, and SDL_Quit unloads it with blocks
// of its own still allocated.
#include <gtest/gtest.h>

#include <SDL.h>

#include "focused_window.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/sdl_presenter.h"

namespace {

using platform_test::PushKey;

class DisplayToggle : public platform_test::FocusedWindowTest {
protected:
    DisplayToggle() : FocusedWindowTest("zeltiles display toggle test", true) {}

    void AltEnter() {
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
        PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT);
        NextTick();
    }
};

TEST_F(DisplayToggle, AltEnterSwitchesBothWaysAndLosesTheSurfaces) {
    ASSERT_FALSE(platform::PresenterFullScreen());
    ASSERT_FALSE(platform::PrimarySurface()->lost);

    AltEnter();
    EXPECT_TRUE(platform::PresenterFullScreen());
    EXPECT_TRUE(platform::PrimarySurface()->lost) << "the game must restore its surfaces";
    EXPECT_EQ(platform::Flip(), platform::ResultSurfaceLost);
    platform::KeyboardState keys{};
    ASSERT_TRUE(platform::ReadKeyboard(keys));
    EXPECT_EQ(keys[platform::KeyCodeOf(SDL_SCANCODE_RETURN)], 0) << "Alt+Enter reached the game as Enter";

    AltEnter();
    EXPECT_FALSE(platform::PresenterFullScreen());
}

TEST_F(DisplayToggle, EnterWithoutAltIsAKeyOfTheGame) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_NONE);
    PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_NONE);
    NextTick();
    EXPECT_FALSE(platform::PresenterFullScreen());
    platform::KeyboardState keys{};
    ASSERT_TRUE(platform::ReadKeyboard(keys));
    EXPECT_NE(keys[platform::KeyCodeOf(SDL_SCANCODE_RETURN)], 0);
    EXPECT_FALSE(platform::PrimarySurface()->lost);
}

}  // namespace
