/*
 * Builds pad states for tests by setting the given buttons, or one axis, on a default state.
 */
#include "platform_sdl/pad_states.h"

namespace platform_sdl {

common::GamepadState Pressing(std::initializer_list<common::PadButton> buttons) {
    common::GamepadState pad;
    for (common::PadButton b : buttons) pad.Set(b, true);
    return pad;
}

common::GamepadState Leaning(common::PadAxis axis, std::int16_t value) {
    common::GamepadState pad;
    pad.Set(axis, value);
    return pad;
}

}  // namespace platform_sdl
