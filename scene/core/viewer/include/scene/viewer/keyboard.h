#pragma once
// Key state queries for the 3D games, and scripted keys for headless runs.
#include <set>

namespace scene::viewer {

// Whether the key that types character c in the active keyboard layout is
// down now (letters in any case). A character the layout cannot type is
// never down.
bool IsCharKeyDown(char32_t c);
// Windows virtual-key codes: 27 Escape, 32 Space, 37..40 arrows, 48..57
// digits, 65..90 letters, 13 Enter, 16 Shift, 17 Control.
bool IsVirtualKeyDown(int virtualKey);

// Headless runs: these characters count as down (replaces the keyboard).
void SetScriptedKeys(const std::set<char32_t>& charactersDown, bool useScript);

}  // namespace scene::viewer
