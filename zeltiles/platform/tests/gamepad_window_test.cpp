// Virtual game controllers plugged into a running zeltiles window: what they
// hold reaches the keyboard snapshot the game reads, a tap counts once, every
// pad drives the player, and an unplugged pad lets go of its keys.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "platform/keyboard.h"
#include "platform/sdl_presenter.h"
#include "platform/window.h"

namespace {

std::intptr_t IgnoreMessages(platform::WindowHandle, platform::MessageKind, std::uintptr_t) { return 0; }

bool Down(const platform::KeyboardState& keys, std::uint8_t code) { return (keys[code] & 0x80) != 0; }

// A pad made by SDL itself, laid out as a game controller.
class VirtualPad {
public:
    VirtualPad() {
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool Plugged() const { return joystick_ != nullptr; }
    void Press(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
    void Lean(SDL_GameControllerAxis a, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, a, value); }
    void Unplug() {
        if (!joystick_) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

class PadInWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test provides one)";
        ASSERT_TRUE(platform::InitPlatform(platform::PlatformOptions{false, true}));
        window_ = platform::CreateMainWindow("zeltiles gamepad test", IgnoreMessages);
        ASSERT_NE(window_, nullptr);
        platform::SetTimer(window_, 1, 30);
        SDL_Window* sdlWindow = platform::PresenterWindow();
        SDL_SetWindowInputFocus(sdlWindow);
        ASSERT_TRUE(TicksUntil([&] {
            SDL_SetWindowInputFocus(sdlWindow);
            return SDL_GetKeyboardFocus() == sdlWindow;
        })) << "the window did not get the keyboard";
    }
    void TearDown() override {
        platform::DestroyMainWindow(window_);
        platform::ShutdownPlatform();
    }
    void NextTick() {
        platform::Message message;
        do {
            ASSERT_TRUE(platform::GetMessage(message));
        } while (message.kind != platform::MessageKind::Timer);
    }
    platform::KeyboardState Read() {
        platform::KeyboardState keys{};
        EXPECT_TRUE(platform::ReadKeyboard(keys));
        return keys;
    }
    // Runs ticks until done holds; the deadline only bounds a failure.
    bool TicksUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            NextTick();
        }
        return true;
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

    platform::WindowHandle window_ = nullptr;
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
