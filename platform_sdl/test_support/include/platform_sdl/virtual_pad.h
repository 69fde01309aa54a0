#pragma once
// For tests: a game controller made by SDL itself, plugged in while it lives.
#include <SDL.h>

namespace platform_sdl {

class VirtualPad {
public:
    VirtualPad();
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // False when SDL could not make the pad (SDL_GetError says why).
    bool Plugged() const { return joystick_ != nullptr; }
    void Press(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
    void Lean(SDL_GameControllerAxis a, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, a, value); }
    void Unplug();

private:
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace platform_sdl
