// The pad layouts of the two 3D games: which keys and mouse actions each pad
// control stands for, and the dead zone that keeps resting sticks quiet.
#include <gtest/gtest.h>

#include <set>

#include "platform_sdl/pad_states.h"
#include "scene/viewer/gamepad.h"

namespace scene::viewer {
namespace {

using common::GamepadState;
using common::PadAxis;
using common::PadButton;
using platform_sdl::Leaning, platform_sdl::Pressing;

// One row of a layout table: a pad state and what it has to turn into. The trailing fields default
// to "nothing happens", so a row names only what it expects: the "Back" row stops after escape and
// thereby also demands no fire and no aim.
struct Case {
    const char* name;
    GamepadState pad;
    std::set<char32_t> characters;
    bool escape = false;
    bool fire = false;
    int aimSign = 0;  // -1 up, 0 none, 1 down
};

// Compares all four results for each row, so a control that triggers something extra fails just as
// one that does nothing. The checks are EXPECTs, so one bad row does not hide the rows after it.
void Check(TGamepadLayout layout, const Case& c) {
    const TPadActions a = PadActions(layout, c.pad);
    EXPECT_EQ(a.characters, c.characters) << c.name;
    EXPECT_EQ(a.escape, c.escape) << c.name;
    EXPECT_EQ(a.fire, c.fire) << c.name;
    // The two comparisons subtract to 1, 0 or -1, so only the direction counts here: an aim of
    // -0.9 gives 0 - 1 = -1. A row expecting 0 needs an aim of exactly zero, since even a tiny
    // drift has a sign.
    EXPECT_EQ((a.aim > 0) - (a.aim < 0), c.aimSign) << c.name;
}

TEST(ShooterPad, EachControlBecomesItsKeyOrMouseAction) {
    // Stick values follow SDL, where negative Y is up. The resting rows lean by exactly
    // StickDeadZone, one of them negatively, which pins the edge itself as still quiet on both
    // sides.
    const Case cases[] = {
        {"nothing", GamepadState{}, {}},
        {"d-pad right", Pressing({PadButton::DpadRight}), {U'd'}},
        {"d-pad left", Pressing({PadButton::DpadLeft}), {U'a'}},
        {"d-pad up jumps", Pressing({PadButton::DpadUp}), {U'w'}},
        {"A jumps", Pressing({PadButton::A}), {U'w'}},
        {"d-pad down crouches", Pressing({PadButton::DpadDown}), {U's'}},
        {"B crouches", Pressing({PadButton::B}), {U's'}},
        {"left stick right", Leaning(PadAxis::LeftX, 30000), {U'd'}},
        {"left stick up", Leaning(PadAxis::LeftY, -30000), {U'w'}},
        {"left stick resting", Leaning(PadAxis::LeftX, -common::StickDeadZone), {}},
        {"Back", Pressing({PadButton::Back}), {}, true},
        {"right shoulder fires", Pressing({PadButton::RightShoulder}), {}, false, true},
        {"right trigger pulled fires", Leaning(PadAxis::RightTrigger, 30000), {}, false, true},
        {"right trigger brushed does not", Leaning(PadAxis::RightTrigger, 4000), {}, false, false},
        {"left shoulder and Y do nothing", Pressing({PadButton::LeftShoulder, PadButton::Y}), {}},
        {"right stick up aims up", Leaning(PadAxis::RightY, -30000), {}, false, false, -1},
        {"right stick down aims down", Leaning(PadAxis::RightY, 30000), {}, false, false, 1},
        {"right stick resting", Leaning(PadAxis::RightY, common::StickDeadZone), {}},
        {"right stick sideways does not aim", Leaning(PadAxis::RightX, 30000), {}},
    };
    for (const Case& c : cases) Check(TGamepadLayout::Shooter, c);
}

TEST(RollerPad, EachControlBecomesItsKey) {
    // Unlike the shooter, d-pad up and down must give an empty set here. The rows for unused axes
    // push to 32767, the far end of the range, so no threshold can explain the silence. The last
    // row holds two buttons and expects both characters together.
    const Case cases[] = {
        {"nothing", GamepadState{}, {}},
        {"d-pad right", Pressing({PadButton::DpadRight}), {U'd'}},
        {"d-pad left", Pressing({PadButton::DpadLeft}), {U'a'}},
        {"left stick left", Leaning(PadAxis::LeftX, -30000), {U'a'}},
        {"A jumps", Pressing({PadButton::A}), {U'w'}},
        {"d-pad up is no jump", Pressing({PadButton::DpadUp}), {}},
        {"d-pad down does nothing", Pressing({PadButton::DpadDown}), {}},
        {"Y moves the camera back", Pressing({PadButton::Y}), {U'-'}},
        {"left shoulder moves the camera back", Pressing({PadButton::LeftShoulder}), {U'-'}},
        {"Back", Pressing({PadButton::Back}), {}, true},
        {"triggers and right stick do nothing", Leaning(PadAxis::RightTrigger, 32767), {}},
        {"right stick does not aim", Leaning(PadAxis::RightY, 32767), {}},
        {"roll right and jump", Pressing({PadButton::DpadRight, PadButton::A}), {U'd', U'w'}},
    };
    for (const Case& c : cases) Check(TGamepadLayout::Roller, c);
}

// The tables see only the sign of the aim; this covers its size. 12000 lies a little beyond the
// dead zone and must give a small positive aim, while the full 32767 must reach 1 within 0.001. An
// on/off aim would fail the middle check.
TEST(ShooterPad, AimGrowsWithTheStickBeyondTheDeadZone) {
    const float slight = PadActions(TGamepadLayout::Shooter, Leaning(PadAxis::RightY, 12000)).aim;
    const float full = PadActions(TGamepadLayout::Shooter, Leaning(PadAxis::RightY, 32767)).aim;
    EXPECT_GT(slight, 0.0f);
    EXPECT_LT(slight, full);
    EXPECT_NEAR(full, 1.0f, 1e-3);
}

}  // namespace
}  // namespace scene::viewer
