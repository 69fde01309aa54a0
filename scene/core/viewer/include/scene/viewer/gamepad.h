#pragma once
// Game controllers in the 3D games: each pad action stands for the key or
// mouse button the game already reads. Every pad plugged in drives the one
// player; pads come and go while the game runs.
#include <set>

#include "common/gamepad_state.h"

namespace scene::viewer {

// Which keys a pad stands for, as the game that hosts the viewer reads them.
enum class TGamepadLayout {
    // d-pad or left stick right/left = D/A, up or A = W, down or B = S,
    // right stick vertical = aim (vertical mouse motion), right trigger or
    // right shoulder = left mouse button, Back = Escape.
    Shooter,
    // d-pad or left stick right/left = D/A, A = W, Y or left shoulder = "-",
    // Back = Escape.
    Roller,
};

struct TPadActions {
    std::set<char32_t> characters;  // typed characters whose keys are held, lower case
    bool escape = false;
    bool fire = false;  // the left mouse button
    float aim = 0.0f;   // -1 (up) .. 1 (down); 0 inside the dead zone
};

TPadActions PadActions(TGamepadLayout layout, const common::GamepadState& pad);

// The layout pads use from now on; the viewers set their game's.
void SetGamepadLayout(TGamepadLayout layout);
// Whether a pad plugged in holds the key typing c, or the key with this
// Windows virtual-key code (see keyboard.h).
bool GamepadHoldsCharacter(char32_t c);
bool GamepadHoldsVirtualKey(int virtualKey);

}  // namespace scene::viewer
