#include "platform/gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gamepad_map.h"

namespace platform {

namespace {

struct ControllerCloser {
    void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
};
using Controller = std::unique_ptr<SDL_GameController, ControllerCloser>;

struct Pads {
    bool started = false;
    std::vector<Controller> open;
    KeyboardState held{};             // what the pads hold now
    KeyboardState pressedSinceRead{};  // keys a pad pressed since the last read
};

Pads& ThePads() {
    static Pads pads;
    return pads;
}

common::GamepadState StateOf(SDL_GameController* controller) {
    common::GamepadState pad;
    for (int b = 0; b < static_cast<int>(common::PadButton::Count); ++b)
        pad.buttons[static_cast<std::size_t>(b)] =
            SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b)) != 0;
    for (int a = 0; a < static_cast<int>(common::PadAxis::Count); ++a)
        pad.axes[static_cast<std::size_t>(a)] = SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(a));
    return pad;
}

// Reads every open pad again; keys that went down since count as presses.
void Refresh(Pads& pads) {
    KeyboardState now{};
    for (const Controller& c : pads.open) AddPadKeys(StateOf(c.get()), now);
    for (std::size_t code = 0; code < now.size(); ++code) {
        if (now[code] && !pads.held[code]) pads.pressedSinceRead[code] = 0x80;
    }
    pads.held = now;
}

// The keys one button or stick event stands for. The pad may already have
// let go when the event is handled, so a press is taken from the event.
void NotePressIn(Pads& pads, const SDL_Event& event) {
    common::GamepadState pad;
    if (event.type == SDL_CONTROLLERBUTTONDOWN && event.cbutton.button < pad.buttons.size()) {
        pad.buttons[event.cbutton.button] = true;
    } else if (event.type == SDL_CONTROLLERAXISMOTION && static_cast<std::size_t>(event.caxis.axis) < pad.axes.size()) {
        pad.axes[static_cast<std::size_t>(event.caxis.axis)] = event.caxis.value;
    } else {
        return;
    }
    KeyboardState pressed{};
    AddPadKeys(pad, pressed);
    for (std::size_t code = 0; code < pressed.size(); ++code) pads.pressedSinceRead[code] |= pressed[code];
}

void Open(Pads& pads, int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (const Controller& c : pads.open) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c.get())) == id) return;
    }
    if (Controller c{SDL_GameControllerOpen(deviceIndex)}) pads.open.push_back(std::move(c));
}

void Close(Pads& pads, SDL_JoystickID id) {
    std::erase_if(pads.open, [id](const Controller& c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c.get())) == id;
    });
}

}  // namespace

bool StartGamepads() {
    auto& pads = ThePads();
    if (pads.started) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    pads.started = true;
    return true;
}

void StopGamepads() {
    auto& pads = ThePads();
    pads.open.clear();
    pads.held.fill(0);
    pads.pressedSinceRead.fill(0);
    if (pads.started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    pads.started = false;
}

void HandleGamepadEvent(const SDL_Event& event) {
    auto& pads = ThePads();
    if (!pads.started) return;
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: Open(pads, event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: Close(pads, event.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION: NotePressIn(pads, event); break;
        default: return;
    }
    Refresh(pads);
}

void MergeGamepadKeys(KeyboardState& state) {
    auto& pads = ThePads();
    for (std::size_t code = 0; code < state.size(); ++code) state[code] |= pads.held[code] | pads.pressedSinceRead[code];
    ForgetGamepadPresses();
}

void ForgetGamepadPresses() { ThePads().pressedSinceRead.fill(0); }

}  // namespace platform
