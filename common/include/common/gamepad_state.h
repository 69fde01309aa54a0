#pragma once
// One game controller's buttons and axes as plain data, and the reading of
// its d-pad and sticks shared by every game's pad mapping. Button and axis
// order follow SDL's game controller, so the platform layers copy by index.
#include <array>
#include <cstdint>

namespace common {

enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

struct GamepadState {
    std::array<bool, static_cast<std::size_t>(PadButton::Count)> buttons{};
    // Sticks -32768..32767 (down and right positive); triggers 0..32767.
    std::array<std::int16_t, static_cast<std::size_t>(PadAxis::Count)> axes{};

    bool Held(PadButton b) const { return buttons[static_cast<std::size_t>(b)]; }
    std::int16_t Axis(PadAxis a) const { return axes[static_cast<std::size_t>(a)]; }
    void Set(PadButton b, bool down) { buttons[static_cast<std::size_t>(b)] = down; }
    void Set(PadAxis a, std::int16_t value) { axes[static_cast<std::size_t>(a)] = value; }
};

// A resting stick seldom reads exactly zero; within this it counts as centred.
inline constexpr int StickDeadZone = 8000;
// A trigger counts as pulled past half way.
inline constexpr int TriggerPulled = 16384;

// The stick's deflection beyond the dead zone, -1..1; 0 inside it.
inline float StickBeyondDeadZone(std::int16_t value) {
    const int magnitude = value < 0 ? -static_cast<int>(value) : value;
    if (magnitude <= StickDeadZone) return 0.0f;
    const float beyond = static_cast<float>(magnitude - StickDeadZone) / static_cast<float>(32768 - StickDeadZone);
    const float clamped = beyond > 1.0f ? 1.0f : beyond;
    return value < 0 ? -clamped : clamped;
}

inline bool TriggerHeld(const GamepadState& pad, PadAxis trigger) { return pad.Axis(trigger) >= TriggerPulled; }

// The four directions of the d-pad and the left stick together.
struct PadDirections {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
};

inline PadDirections DirectionsOf(const GamepadState& pad) {
    const float x = StickBeyondDeadZone(pad.Axis(PadAxis::LeftX));
    const float y = StickBeyondDeadZone(pad.Axis(PadAxis::LeftY));
    PadDirections d;
    d.up = pad.Held(PadButton::DpadUp) || y < 0.0f;
    d.down = pad.Held(PadButton::DpadDown) || y > 0.0f;
    d.left = pad.Held(PadButton::DpadLeft) || x < 0.0f;
    d.right = pad.Held(PadButton::DpadRight) || x > 0.0f;
    return d;
}

}  // namespace common
