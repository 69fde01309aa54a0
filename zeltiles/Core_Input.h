#pragma once
// The keyboard: one snapshot of every key per tick, in DirectInput codes.
#include <cstdint>

#include "platform/keyboard.h"
#include "platform/window.h"

class InputScript;

void InitInput(platform::WindowHandle window);
void ReleaseInput();

// With a script, the keys come from it instead of the keyboard.
void UseInputScript(const InputScript* script);

// GetDeviceState: fills state for the tick being run; false when the read
// failed (every key then counts as up).
bool GetKeyboardState(platform::KeyboardState& state);

inline bool KeyDown(const platform::KeyboardState& state, std::uint8_t code) { return (state[code] & 0x80) != 0; }
