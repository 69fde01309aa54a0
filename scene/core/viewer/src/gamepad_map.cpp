/*
 * Turns the state of one pad into the typed characters, mouse button and aim that the chosen
 * layout gives it. PadActions reads Back itself, as it means Escape in both layouts, then hands
 * the same result to one helper per layout to fill in. Nothing is kept between calls, so merging
 * several pads and finding presses is left to the callers.
 */
#include "scene/viewer/gamepad.h"

namespace scene::viewer {

namespace {

void ShooterActions(const common::GamepadState& pad, TPadActions& actions) {
    using common::PadAxis;
    using common::PadButton;
    const common::PadDirections d = common::DirectionsOf(pad);
    if (d.right) actions.characters.insert(U'd');
    if (d.left) actions.characters.insert(U'a');
    if (d.up || pad.Held(PadButton::A)) actions.characters.insert(U'w');
    if (d.down || pad.Held(PadButton::B)) actions.characters.insert(U's');
    actions.fire = pad.Held(PadButton::RightShoulder) || common::TriggerHeld(pad, PadAxis::RightTrigger);
    actions.aim = common::StickBeyondDeadZone(pad.Axis(PadAxis::RightY));
}

// Leaves fire and aim at their defaults, false and 0, and ignores up and down on the d-pad and
// stick.
void RollerActions(const common::GamepadState& pad, TPadActions& actions) {
    using common::PadButton;
    const common::PadDirections d = common::DirectionsOf(pad);
    if (d.right) actions.characters.insert(U'd');
    if (d.left) actions.characters.insert(U'a');
    if (pad.Held(PadButton::A)) actions.characters.insert(U'w');
    if (pad.Held(PadButton::Y) || pad.Held(PadButton::LeftShoulder)) actions.characters.insert(U'-');
}

}  // namespace

TPadActions PadActions(TGamepadLayout layout, const common::GamepadState& pad) {
    TPadActions actions;
    actions.escape = pad.Held(common::PadButton::Back);
    if (layout == TGamepadLayout::Shooter)
        ShooterActions(pad, actions);
    else
        RollerActions(pad, actions);
    return actions;
}

}  // namespace scene::viewer
