#pragma once
// For the window tests: the zeltiles platform started on the X display with
// its main window, the game's tick timer running and the keyboard focus
// taken, as a running game has them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

#include "platform/keyboard.h"
#include "platform/window.h"

namespace platform_test {

class FocusedWindowTest : public ::testing::Test {
protected:
    // withDisplay: the display (surfaces, flips) is opened on the window too.
    explicit FocusedWindowTest(const char* title, bool withDisplay = false)
        : title_(title), withDisplay_(withDisplay) {}

    void SetUp() override;
    void TearDown() override;
    // Runs the message loop up to the next tick, as the game does between
    // two reads of the keyboard.
    void NextTick();
    // Runs ticks until done holds; the deadline only bounds a failure.
    bool TicksUntil(const std::function<bool()>& done);

    platform::WindowHandle window_ = nullptr;

private:
    const char* title_;
    bool withDisplay_;
};

// Whether a key is down in a keyboard read.
inline bool Down(const platform::KeyboardState& keys, std::uint8_t code) { return (keys[code] & 0x80) != 0; }

// Queues a key event as SDL would deliver it from the keyboard.
void PushKey(Uint32 type, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, Uint8 repeat = 0);

}  // namespace platform_test
