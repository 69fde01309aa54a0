#pragma once
// The viewer's side of the game controllers: the pads plugged in (opened and
// closed as they come and go), and which mouse button and key events a pad
// event stands for.
#include <SDL.h>

#include "scene/viewer/gamepad.h"

namespace scene::viewer {

struct TPadEdges {
    bool escapePressed = false;
    bool firePressed = false;
    bool fireReleased = false;
};

// Starts SDL's game controller support once; the pads present then arrive
// as device-added events. False (pads unused) when it cannot start.
bool StartGamepads();
// Takes in a pad event: a pad added or removed, a button or a stick.
TPadEdges HandleGamepadEvent(const SDL_Event& event);
// What every pad plugged in holds now, merged.
TPadActions HeldPadActions();

}  // namespace scene::viewer
