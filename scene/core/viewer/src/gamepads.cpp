#include "gamepads.h"

#include <algorithm>

#include "platform_sdl/gamepad_set.h"
#include "scene/viewer/keyboard.h"

namespace scene::viewer {

namespace {

struct Pads {
    platform_sdl::GamepadSet set;
    TGamepadLayout layout = TGamepadLayout::Shooter;
    bool fireHeld = false;  // as last reported to the viewer
};

// Pads live as long as the process: SDL's video (and so its events) does too.
Pads& ThePads() {
    static Pads pads;
    return pads;
}

// What the one control an event reports stands for.
TPadActions PressedBy(const Pads& pads, const SDL_Event& event) {
    const auto control = platform_sdl::ControlIn(event);
    return control ? PadActions(pads.layout, *control) : TPadActions{};
}

}  // namespace

bool StartGamepads() { return ThePads().set.Start(); }

void SetGamepadLayout(TGamepadLayout layout) { ThePads().layout = layout; }

TPadEdges HandleGamepadEvent(const SDL_Event& event) {
    auto& pads = ThePads();
    TPadEdges edges;
    if (!pads.set.Handle(event)) return edges;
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
    for (const common::GamepadState& pad : pads.set.States()) {
        const TPadActions one = PadActions(pads.layout, pad);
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
    if (virtualKey == kVirtualKeyEscape) return HeldPadActions().escape;
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return GamepadHoldsCharacter(static_cast<char32_t>(virtualKey - 'A' + 'a'));
    return false;
}

}  // namespace scene::viewer
