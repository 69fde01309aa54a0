#pragma once
// For the pad mapping tests: pad states that hold a few buttons, or lean one
// stick or trigger.
#include <cstdint>
#include <initializer_list>

#include "common/gamepad_state.h"

namespace platform_sdl {

common::GamepadState Pressing(std::initializer_list<common::PadButton> buttons);
common::GamepadState Leaning(common::PadAxis axis, std::int16_t value);

}  // namespace platform_sdl
