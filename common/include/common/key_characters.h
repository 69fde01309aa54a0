#pragma once
// Characters that key presses bring, named once for the games, the viewer and
// the tools (here, since the game libraries see neither SDL nor the viewer).

namespace common {

// The character a press of Escape types (key presses, scripted keys, input
// scripts' ESC).
inline constexpr char kEscapeCharacter = '\x1b';

}  // namespace common
