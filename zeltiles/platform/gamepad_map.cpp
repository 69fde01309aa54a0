/*
 * Turns one pad's directions and buttons into key marks by OR-ing bit 7 into the snapshot, so
 * calls for several pads can share one snapshot and none releases a key another holds.
 */
#include "platform/gamepad_map.h"

namespace platform {

void AddPadKeys(const common::GamepadState& pad, KeyboardState& state) {
    using common::PadButton;
    const common::PadDirections d = common::DirectionsOf(pad);
    auto hold = [&state](bool down, std::uint8_t code) {
        if (down) state[code] |= 0x80;
    };
    hold(d.up || pad.Held(PadButton::A), KeyUp);
    hold(d.down, KeyDown);
    hold(d.left, KeyLeft);
    hold(d.right, KeyRight);
    hold(pad.Held(PadButton::X) || pad.Held(PadButton::B), KeyLeftControl);
    hold(pad.Held(PadButton::Start), KeySpace);
    hold(pad.Held(PadButton::Back), KeyEscape);
}

}  // namespace platform
