#pragma once
// A snapshot of the whole keyboard in DirectInput key codes.
#include <array>
#include <cstdint>

namespace platform {

inline constexpr std::uint8_t KeyEscape = 0x01;
inline constexpr std::uint8_t KeyLeftControl = 0x1D;
inline constexpr std::uint8_t KeySpace = 0x39;
inline constexpr std::uint8_t KeyUp = 0xC8;
inline constexpr std::uint8_t KeyLeft = 0xCB;
inline constexpr std::uint8_t KeyRight = 0xCD;
inline constexpr std::uint8_t KeyDown = 0xD0;

// One byte per key code; bit 7 set = down.
using KeyboardState = std::array<std::uint8_t, 256>;

// Fills state from the keyboard: the keys held now, and every key pressed
// since the last read, so a tap shorter than a tick still counts as down
// once. False (every key up, the presses since the last read forgotten)
// while the window has no focus or there is no keyboard (headless).
bool ReadKeyboard(KeyboardState& state);

// A key went down (not a repeat); the window's event pump reports it with
// its SDL scancode. Keys the game has no code for are ignored.
void NoteKeyPress(int scancode);
// Forgets the presses since the last read: a tick that reads no keys drops
// them as it drops the keys held.
void ForgetKeyPresses();
// The DirectInput code of an SDL scancode; 0 when the game has none.
std::uint8_t KeyCodeOf(int scancode);

}  // namespace platform
