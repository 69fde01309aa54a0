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

// GetDeviceState: fills state for the tick being run (a key pressed and
// released since the last read counts as down); false when the read failed
// (every key then counts as up).
bool GetKeyboardState(platform::KeyboardState& state);

// A tick that reads no keys: presses made meanwhile are dropped like the
// keys held, so none acts later.
void SkipKeyboardRead();

inline bool KeyDown(const platform::KeyboardState& state, std::uint8_t code) { return (state[code] & 0x80) != 0; }
