#include "platform/gamepad.h"

#include "platform/gamepad_map.h"
#include "platform_sdl/gamepad_set.h"

namespace platform {

namespace {

struct Pads {
    platform_sdl::GamepadSet set;
    KeyboardState held{};              // what the pads hold now
    KeyboardState pressedSinceRead{};  // keys a pad pressed since the last read
};

Pads& ThePads() {
    static Pads pads;
    return pads;
}

// Reads every open pad again; keys that went down since count as presses.
void Refresh(Pads& pads) {
    KeyboardState now{};
    for (const common::GamepadState& pad : pads.set.States()) AddPadKeys(pad, now);
    for (std::size_t code = 0; code < now.size(); ++code) {
        if (now[code] && !pads.held[code]) pads.pressedSinceRead[code] = 0x80;
    }
    pads.held = now;
}

// The keys the one control an event reports stands for count as pressed.
void NotePress(Pads& pads, const common::GamepadState& control) {
    KeyboardState pressed{};
    AddPadKeys(control, pressed);
    for (std::size_t code = 0; code < pressed.size(); ++code) pads.pressedSinceRead[code] |= pressed[code];
}

}  // namespace

bool StartGamepads() { return ThePads().set.Start(); }

void StopGamepads() {
    auto& pads = ThePads();
    pads.set.Stop();
    pads.held.fill(0);
    pads.pressedSinceRead.fill(0);
}

void HandleGamepadEvent(const SDL_Event& event) {
    auto& pads = ThePads();
    if (!pads.set.Handle(event)) return;
    if (const auto control = platform_sdl::ControlIn(event)) NotePress(pads, *control);
    Refresh(pads);
}

void MergeGamepadKeys(KeyboardState& state) {
    auto& pads = ThePads();
    for (std::size_t code = 0; code < state.size(); ++code)
        state[code] |= pads.held[code] | pads.pressedSinceRead[code];
    ForgetGamepadPresses();
}

void ForgetGamepadPresses() { ThePads().pressedSinceRead.fill(0); }

}  // namespace platform
