/*
 * Keeps a list of open SDL controllers in step with plug and unplug events and reads their buttons
 * and axes on request. Handle ignores events until Start has succeeded, then passes arrivals to
 * Open and departures to Close. States polls the open pads, while ControlIn needs no open pad and
 * reads a single event.
 */
#include "platform_sdl/gamepad_set.h"

#include <algorithm>

namespace platform_sdl {

namespace {

// Loop indices are cast straight to SDL's enums, so PadButton and PadAxis must keep SDL's
// numbering; ControlIn relies on it too.
common::GamepadState StateOf(SDL_GameController* controller) {
    common::GamepadState pad;
    for (int b = 0; b < static_cast<int>(common::PadButton::Count); ++b)
        pad.buttons[static_cast<std::size_t>(b)] =
            SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b)) != 0;
    for (int a = 0; a < static_cast<int>(common::PadAxis::Count); ++a)
        pad.axes[static_cast<std::size_t>(a)] =
            SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(a));
    return pad;
}

SDL_JoystickID IdOf(SDL_GameController* c) { return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)); }

}  // namespace

bool GamepadSet::Start() {
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    started_ = true;
    return true;
}

void GamepadSet::Stop() {
    // Pads must be closed before the subsystem quits, which would leave their pointers stale.
    open_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

bool GamepadSet::Handle(const SDL_Event& event) {
    if (!started_) return false;
    switch (event.type) {
        // Here "which" is a device index, but on removal it is an instance id, hence the different
        // parameters of Open and Close.
        case SDL_CONTROLLERDEVICEADDED: Open(event.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: Close(event.cdevice.which); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION: return true;
        default: return false;
    }
}

std::vector<common::GamepadState> GamepadSet::States() const {
    std::vector<common::GamepadState> states;
    states.reserve(open_.size());
    for (const Controller& c : open_) states.push_back(StateOf(c.get()));
    return states;
}

void GamepadSet::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A pad announced twice keeps one entry.
    if (std::any_of(open_.begin(), open_.end(), [id](const Controller& c) { return IdOf(c.get()) == id; })) return;
    // A failed open stores nothing, so open_ never holds null.
    if (Controller c{SDL_GameControllerOpen(deviceIndex)}) open_.push_back(std::move(c));
}

void GamepadSet::Close(SDL_JoystickID id) {
    std::erase_if(open_, [id](const Controller& c) { return IdOf(c.get()) == id; });
}

// An axis event with value 0 still yields a state, not nullopt.
std::optional<common::GamepadState> ControlIn(const SDL_Event& event) {
    common::GamepadState pad;
    if (event.type == SDL_CONTROLLERBUTTONDOWN && event.cbutton.button < pad.buttons.size())
        pad.buttons[event.cbutton.button] = true;
    else if (event.type == SDL_CONTROLLERAXISMOTION && static_cast<std::size_t>(event.caxis.axis) < pad.axes.size())
        pad.axes[static_cast<std::size_t>(event.caxis.axis)] = event.caxis.value;
    else
        return std::nullopt;
    return pad;
}

}  // namespace platform_sdl
