#pragma once
// Inside the platform layer: the game controllers plugged in, opened and
// closed as they come and go. Every pad drives the one player; what they hold
// joins the keyboard snapshot, and a press between two reads counts once as
// a key press does.
#include "platform/keyboard.h"

union SDL_Event;

namespace platform {

// Starts SDL's game controller support; the pads already present arrive as
// device-added events. False (pads unused) when it cannot start.
bool StartGamepads();
void StopGamepads();
// Opens or closes a pad, or takes in a change of its buttons and sticks.
void HandleGamepadEvent(const SDL_Event& event);
// Adds the keys the pads hold, and the pad presses since the last read, to
// state; then forgets those presses.
void MergeGamepadKeys(KeyboardState& state);
void ForgetGamepadPresses();

}  // namespace platform
