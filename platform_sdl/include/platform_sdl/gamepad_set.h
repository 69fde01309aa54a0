#pragma once
// The game controllers plugged in, opened and closed as they come and go:
// the bookkeeping every platform layer shares. What a pad's controls stand
// for is each layer's own mapping.
#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

#include "common/gamepad_state.h"

namespace platform_sdl {

class GamepadSet {
public:
    // Starts SDL's game controller support once; the pads already present
    // arrive as device-added events. False (pads unused) when it cannot start.
    bool Start();
    // Closes every pad and stops the support again.
    void Stop();
    // Opens or closes a pad as it comes or goes. True for every pad event
    // (added, removed, a button or a stick) once started, false otherwise.
    bool Handle(const SDL_Event& event);
    // What each open pad holds now.
    std::vector<common::GamepadState> States() const;

private:
    struct ControllerCloser {
        void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
    };
    using Controller = std::unique_ptr<SDL_GameController, ControllerCloser>;

    void Open(int deviceIndex);
    void Close(SDL_JoystickID id);

    bool started_ = false;
    std::vector<Controller> open_;
};

// The one control a button-down or stick event reports, alone in a pad
// state. The pad may already have let go when the event is handled, so a
// press is taken from the event. Nothing for any other event.
std::optional<common::GamepadState> ControlIn(const SDL_Event& event);

}  // namespace platform_sdl
