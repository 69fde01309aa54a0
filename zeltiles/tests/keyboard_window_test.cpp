// The SDL backend's keyboard in a focused window: a key pressed and released
// between two reads counts as down in the next read and only in that one; a
// key repeat adds nothing; a tick that reads no keys drops the presses.
#include <gtest/gtest.h>

#include <SDL.h>

#include "focused_window.h"
#include "platform/keyboard.h"
#include "platform/window.h"

namespace {

using platform_test::Down;

using platform_test::PushKey;

// Key presses are remembered inside the platform layer between reads, so each test starts with one
// read whose result is thrown away; a press left over from before would otherwise count in the
// first checked read.
class SdlKeyboard : public platform_test::FocusedWindowTest {
protected:
    SdlKeyboard() : FocusedWindowTest("zeltiles keyboard test") {}

    void SetUp() override {
        FocusedWindowTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so this one
        // has to look for them itself before it reads.
        if (IsSkipped() || HasFatalFailure()) return;
        platform::KeyboardState drain;
        platform::ReadKeyboard(drain);
    }
};

TEST_F(SdlKeyboard, ATapBetweenTwoReadsCountsInTheNextReadOnly) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    PushKey(SDL_KEYUP, SDL_SCANCODE_SPACE);
    NextTick();
    platform::KeyboardState keys;
    ASSERT_TRUE(platform::ReadKeyboard(keys));
    // Space is already up again when the read happens, so this holds only if the press itself was
    // remembered.
    EXPECT_TRUE(Down(keys, platform::KeySpace));
    EXPECT_FALSE(Down(keys, platform::KeyEscape));
    NextTick();
    ASSERT_TRUE(platform::ReadKeyboard(keys));
    EXPECT_FALSE(Down(keys, platform::KeySpace)) << "the tap counts once";
}

TEST_F(SdlKeyboard, ARepeatAddsNothingAndASkippedReadDropsThePresses) {
    // The final 1 marks the event as a repeat. No first press was sent, so a key reported down
    // could come only from the repeat.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, KMOD_NONE, 1);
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
    ASSERT_NO_THROW(platform::InitPlatform(platform::PlatformOptions{true, false}));
    platform::NoteKeyPress(SDL_SCANCODE_SPACE);
    platform::KeyboardState keys;
    // Starting with every key marked down shows that a failed read still clears the array.
    keys.fill(0xFF);
    EXPECT_FALSE(platform::ReadKeyboard(keys));
    EXPECT_FALSE(Down(keys, platform::KeySpace));
    platform::ShutdownPlatform();
}

}  // namespace
