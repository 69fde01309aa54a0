#pragma once
// What a game controller holds, as the keys of the keyboard snapshot:
// d-pad or left stick = arrows, A = Up, X or B = Left Ctrl, Start = Space,
// Back = Escape.
#include "common/gamepad_state.h"
#include "platform/keyboard.h"

namespace platform {

// Marks (bit 7) the keys the pad holds in state; other keys stay as they are.
void AddPadKeys(const common::GamepadState& pad, KeyboardState& state);

}  // namespace platform
