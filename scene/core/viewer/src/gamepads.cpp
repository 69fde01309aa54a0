#include "gamepads.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace scene::viewer {

namespace {

struct ControllerCloser {
    void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
};
using Controller = std::unique_ptr<SDL_GameController, ControllerCloser>;

struct Pads {
    bool started = false;
    TGamepadLayout layout = TGamepadLayout::Shooter;
    std::vector<Controller> open;
    bool fireHeld = false;  // as last reported to the viewer
};

// Pads live as long as the process: SDL's video (and so its events) does too.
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

SDL_JoystickID IdOf(const Controller& c) { return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c.get())); }

void Open(Pads& pads, int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (std::any_of(pads.open.begin(), pads.open.end(), [id](const Controller& c) { return IdOf(c) == id; })) return;
    if (Controller c{SDL_GameControllerOpen(deviceIndex)}) pads.open.push_back(std::move(c));
}

void Close(Pads& pads, SDL_JoystickID id) {
    std::erase_if(pads.open, [id](const Controller& c) { return IdOf(c) == id; });
}

// What the one control an event reports stands for. The pad may have let go
// already when the event is handled, so a press is taken from the event.
TPadActions PressedBy(const Pads& pads, const SDL_Event& event) {
    common::GamepadState pad;
    if (event.type == SDL_CONTROLLERBUTTONDOWN && event.cbutton.button < pad.buttons.size())
        pad.buttons[event.cbutton.button] = true;
    else if (event.type == SDL_CONTROLLERAXISMOTION && static_cast<std::size_t>(event.caxis.axis) < pad.axes.size())
        pad.axes[static_cast<std::size_t>(event.caxis.axis)] = event.caxis.value;
    else
        return {};
    return PadActions(pads.layout, pad);
}

}  // namespace

bool StartGamepads() {
    auto& pads = ThePads();
    if (pads.started) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    pads.started = true;
    return true;
}

void SetGamepadLayout(TGamepadLayout layout) { ThePads().layout = layout; }

TPadEdges HandleGamepadEvent(const SDL_Event& event) {
    auto& pads = ThePads();
    TPadEdges edges;
    if (!pads.started) return edges;
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: Open(pads, event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: Close(pads, event.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION: break;
        default: return edges;
    }
    const TPadActions pressed = PressedBy(pads, event);
    const bool fireNow = HeldPadActions().fire;
    edges.escapePressed = pressed.escape;
    // A press always reaches the game, even when the pad let go at once.
    edges.firePressed = !pads.fireHeld && (pressed.fire || fireNow);
    edges.fireReleased = (pads.fireHeld || edges.firePressed) && !fireNow;
    pads.fireHeld = fireNow;
    return edges;
}

TPadActions HeldPadActions() {
    const auto& pads = ThePads();
    TPadActions merged;
    for (const Controller& c : pads.open) {
        const TPadActions one = PadActions(pads.layout, StateOf(c.get()));
        merged.characters.insert(one.characters.begin(), one.characters.end());
        merged.escape = merged.escape || one.escape;
        merged.fire = merged.fire || one.fire;
        merged.aim += one.aim;
    }
    merged.aim = std::clamp(merged.aim, -1.0f, 1.0f);
    return merged;
}

bool GamepadHoldsCharacter(char32_t c) { return HeldPadActions().characters.count(c) > 0; }

bool GamepadHoldsVirtualKey(int virtualKey) {
    if (virtualKey == 27) return HeldPadActions().escape;
    if (virtualKey >= 'A' && virtualKey <= 'Z') return GamepadHoldsCharacter(static_cast<char32_t>(virtualKey - 'A' + 'a'));
    return false;
}

}  // namespace scene::viewer
