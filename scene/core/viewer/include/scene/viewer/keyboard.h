#pragma once
// Key state queries for the 3D games, and scripted keys for headless runs.
#include <set>

namespace scene::viewer {

// Whether the key that types character c in the active keyboard layout is
// down now (letters in any case). A character the layout cannot type is
// never down.
bool IsCharKeyDown(char32_t c);
// Windows virtual-key codes. Digits and letters are their characters
// ('0'..'9', 'A'..'Z').
inline constexpr int kVirtualKeyEnter = 13;
inline constexpr int kVirtualKeyShift = 16;
inline constexpr int kVirtualKeyControl = 17;
inline constexpr int kVirtualKeyEscape = 27;
inline constexpr int kVirtualKeySpace = 32;
inline constexpr int kVirtualKeyLeft = 37;
inline constexpr int kVirtualKeyUp = 38;
inline constexpr int kVirtualKeyRight = 39;
inline constexpr int kVirtualKeyDown = 40;

bool IsVirtualKeyDown(int virtualKey);

// Headless runs: these characters count as down (replaces the keyboard).
void SetScriptedKeys(const std::set<char32_t>& charactersDown, bool useScript);

}  // namespace scene::viewer
