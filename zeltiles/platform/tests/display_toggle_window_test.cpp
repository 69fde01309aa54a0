// Alt+Enter in a zeltiles window: the window becomes the full screen and
// back, the surfaces are lost so the game restores its picture, and the
// chord's Enter never reaches the game as a key. Nothing is presented here:
// presenting loads Mesa into the process, and SDL_Quit unloads it with blocks
// of its own still allocated.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/sdl_presenter.h"
#include "platform/window.h"

namespace {

std::intptr_t IgnoreMessages(platform::WindowHandle, platform::MessageKind, std::uintptr_t) { return 0; }

void PushKey(Uint32 type, SDL_Scancode scancode, Uint16 mod) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class DisplayToggle : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test provides one)";
        ASSERT_TRUE(platform::InitPlatform(platform::PlatformOptions{false, true}));
        window_ = platform::CreateMainWindow("zeltiles display toggle test", IgnoreMessages);
        ASSERT_NE(window_, nullptr);
        ASSERT_EQ(platform::OpenDisplay(window_), platform::ResultOk);
        platform::SetTimer(window_, 1, 30);
        SDL_Window* sdlWindow = platform::PresenterWindow();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (SDL_GetKeyboardFocus() != sdlWindow && std::chrono::steady_clock::now() < deadline) {
            SDL_SetWindowInputFocus(sdlWindow);
            NextTick();
        }
        ASSERT_EQ(SDL_GetKeyboardFocus(), sdlWindow) << "the window did not get the keyboard";
    }
    void TearDown() override {
        platform::CloseDisplay();
        platform::DestroyMainWindow(window_);
        platform::ShutdownPlatform();
    }
    void NextTick() {
        platform::Message message;
        do {
            ASSERT_TRUE(platform::GetMessage(message));
        } while (message.kind != platform::MessageKind::Timer);
    }
    void AltEnter() {
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
        PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT);
        NextTick();
    }

    platform::WindowHandle window_ = nullptr;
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
