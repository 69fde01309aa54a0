// The SDL backend's keyboard in a focused window: a key pressed and released
// between two reads counts as down in the next read and only in that one; a
// key repeat adds nothing; a tick that reads no keys drops the presses.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/keyboard.h"
#include "platform/sdl_presenter.h"
#include "platform/window.h"

namespace {

std::intptr_t IgnoreMessages(platform::WindowHandle, platform::MessageKind, std::uintptr_t) { return 0; }

void PushKey(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

bool Down(const platform::KeyboardState& keys, std::uint8_t code) { return (keys[code] & 0x80) != 0; }

class SdlKeyboard : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test provides one)";
        ASSERT_TRUE(platform::InitPlatform(platform::PlatformOptions{false, true}));
        window_ = platform::CreateMainWindow("zeltiles keyboard test", IgnoreMessages);
        ASSERT_NE(window_, nullptr);
        platform::SetTimer(window_, 1, 30);
        // No window manager gives the focus: ask for it and wait until SDL
        // has seen it arrive (the deadline only bounds a failure).
        SDL_Window* sdlWindow = platform::PresenterWindow();
        SDL_SetWindowInputFocus(sdlWindow);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (SDL_GetKeyboardFocus() != sdlWindow && std::chrono::steady_clock::now() < deadline) {
            NextTick();
            SDL_SetWindowInputFocus(sdlWindow);
        }
        ASSERT_EQ(SDL_GetKeyboardFocus(), sdlWindow) << "the window did not get the keyboard";
        platform::KeyboardState drain;
        platform::ReadKeyboard(drain);
    }
    void TearDown() override {
        platform::DestroyMainWindow(window_);
        platform::ShutdownPlatform();
    }
    // Runs the message loop up to the next tick, as the game does between
    // two reads of the keyboard.
    void NextTick() {
        platform::Message message;
        do {
            ASSERT_TRUE(platform::GetMessage(message));
        } while (message.kind != platform::MessageKind::Timer);
    }

    platform::WindowHandle window_ = nullptr;
};

TEST_F(SdlKeyboard, ATapBetweenTwoReadsCountsInTheNextReadOnly) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    PushKey(SDL_KEYUP, SDL_SCANCODE_SPACE);
    NextTick();
    platform::KeyboardState keys;
    ASSERT_TRUE(platform::ReadKeyboard(keys));
    EXPECT_TRUE(Down(keys, platform::KeySpace));
    EXPECT_FALSE(Down(keys, platform::KeyEscape));
    NextTick();
    ASSERT_TRUE(platform::ReadKeyboard(keys));
    EXPECT_FALSE(Down(keys, platform::KeySpace)) << "the tap counts once";
}

TEST_F(SdlKeyboard, ARepeatAddsNothingAndASkippedReadDropsThePresses) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, 1);
    NextTick();
    platform::KeyboardState keys;
    ASSERT_TRUE(platform::ReadKeyboard(keys));
    EXPECT_FALSE(Down(keys, platform::KeyRight));

    PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    PushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    NextTick();
    platform::ForgetKeyPresses();
    ASSERT_TRUE(platform::ReadKeyboard(keys));
    EXPECT_FALSE(Down(keys, platform::KeyEscape));
}

TEST(KeyCodes, ScancodesMapToTheGamesKeyCodes) {
    EXPECT_EQ(platform::KeyCodeOf(SDL_SCANCODE_SPACE), platform::KeySpace);
    EXPECT_EQ(platform::KeyCodeOf(SDL_SCANCODE_ESCAPE), platform::KeyEscape);
    EXPECT_EQ(platform::KeyCodeOf(SDL_SCANCODE_LEFT), platform::KeyLeft);
    EXPECT_EQ(platform::KeyCodeOf(SDL_SCANCODE_LCTRL), platform::KeyLeftControl);
    EXPECT_EQ(platform::KeyCodeOf(SDL_SCANCODE_APPLICATION), 0);
}

TEST(HeadlessKeyboard, ReadsFailWithEveryKeyUpEvenAfterAPress) {
    ASSERT_TRUE(platform::InitPlatform(platform::PlatformOptions{true, false}));
    platform::NoteKeyPress(SDL_SCANCODE_SPACE);
    platform::KeyboardState keys;
    keys.fill(0xFF);
    EXPECT_FALSE(platform::ReadKeyboard(keys));
    EXPECT_FALSE(Down(keys, platform::KeySpace));
    platform::ShutdownPlatform();
}

}  // namespace
