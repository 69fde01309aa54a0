// Virtual game controllers plugged into a running zeltiles window: what they
// hold reaches the keyboard snapshot the game reads, a tap counts once, every
// pad drives the player, and an unplugged pad lets go of its keys.
#include <gtest/gtest.h>

#include <SDL.h>

#include "focused_window.h"
#include "platform/keyboard.h"
#include "platform_sdl/virtual_pad.h"

namespace {

using platform_test::Down;

using platform_sdl::VirtualPad;

class PadInWindow : public platform_test::FocusedWindowTest {
protected:
    PadInWindow() : FocusedWindowTest("zeltiles gamepad test") {}

    platform::KeyboardState Read() {
        platform::KeyboardState keys{};
        EXPECT_TRUE(platform::ReadKeyboard(keys));
        return keys;
    }
    // Plugs a pad in and waits until the game has opened it (its Back key
    // shows in a read), then lets go of Back again.
    void PlugIn(VirtualPad& pad) {
        ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
        pad.Press(SDL_CONTROLLER_BUTTON_BACK, true);
        ASSERT_TRUE(TicksUntil([&] { return Down(Read(), platform::KeyEscape); })) << "the pad was never opened";
        pad.Press(SDL_CONTROLLER_BUTTON_BACK, false);
        ASSERT_TRUE(TicksUntil([&] { return !Down(Read(), platform::KeyEscape); }));
    }
};

TEST_F(PadInWindow, HeldControlsAreKeysUntilLetGo) {
    VirtualPad pad;
    PlugIn(pad);
    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    pad.Press(SDL_CONTROLLER_BUTTON_X, true);
    NextTick();
    platform::KeyboardState keys = Read();
    EXPECT_TRUE(Down(keys, platform::KeyRight));
    EXPECT_TRUE(Down(keys, platform::KeyLeftControl));
    NextTick();
    keys = Read();
    EXPECT_TRUE(Down(keys, platform::KeyRight)) << "a held button stays down from read to read";

    pad.Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    pad.Press(SDL_CONTROLLER_BUTTON_X, false);
    pad.Lean(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    NextTick();
    keys = Read();
    EXPECT_FALSE(Down(keys, platform::KeyRight));
    EXPECT_FALSE(Down(keys, platform::KeyLeftControl));
    EXPECT_TRUE(Down(keys, platform::KeyUp)) << "the left stick up jumps";

    pad.Lean(SDL_CONTROLLER_AXIS_LEFTY, -3000);  // back to rest, not quite centred
    NextTick();
    keys = Read();
    EXPECT_FALSE(Down(keys, platform::KeyUp));
}

TEST_F(PadInWindow, ATapBetweenTwoReadsCountsInTheNextReadOnly) {
    VirtualPad pad;
    PlugIn(pad);
    pad.Press(SDL_CONTROLLER_BUTTON_START, true);
    SDL_PumpEvents();
    pad.Press(SDL_CONTROLLER_BUTTON_START, false);
    NextTick();
    EXPECT_TRUE(Down(Read(), platform::KeySpace));
    NextTick();
    EXPECT_FALSE(Down(Read(), platform::KeySpace)) << "the tap counts once";
}

TEST_F(PadInWindow, EveryPadDrivesThePlayerAndAnUnpluggedPadLetsGo) {
    VirtualPad first;
    PlugIn(first);
    VirtualPad second;
    PlugIn(second);
    first.Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    second.Press(SDL_CONTROLLER_BUTTON_B, true);
    NextTick();
    platform::KeyboardState keys = Read();
    EXPECT_TRUE(Down(keys, platform::KeyLeft));
    EXPECT_TRUE(Down(keys, platform::KeyLeftControl));

    first.Unplug();
    ASSERT_TRUE(TicksUntil([&] { return !Down(Read(), platform::KeyLeft); })) << "the unplugged pad still holds Left";
    keys = Read();
    EXPECT_TRUE(Down(keys, platform::KeyLeftControl)) << "the other pad still fires";
}

}  // namespace
