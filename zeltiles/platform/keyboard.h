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

// Fills state from the keyboard. Every key counts as up while the window
// has no focus; false when there is no keyboard to read (headless).
bool ReadKeyboard(KeyboardState& state);

}  // namespace platform
