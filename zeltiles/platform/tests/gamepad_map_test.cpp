// The pad's buttons and sticks as keyboard keys, and the dead zone that
// keeps a resting stick from pressing anything.
#include <gtest/gtest.h>

#include <set>

#include "platform/gamepad_map.h"
#include "platform_sdl/pad_states.h"

namespace {

using common::GamepadState;
using common::PadAxis;
using common::PadButton;
using platform_sdl::Leaning, platform_sdl::Pressing;

// Starts from an empty snapshot, so the set holds just what the pad added. Bit 0x80 marks a key as
// down; a set makes the comparison independent of the order in which controls are listed.
std::set<int> KeysOf(const GamepadState& pad) {
    platform::KeyboardState state{};
    platform::AddPadKeys(pad, state);
    std::set<int> keys;
    for (std::size_t code = 0; code < state.size(); ++code) {
        if (state[code] & 0x80) keys.insert(static_cast<int>(code));
    }
    return keys;
}

// One pad state and the complete set of keys it must give: an extra key fails the case as much as
// a missing one.
struct Case {
    const char* name;
    GamepadState pad;
    std::set<int> keys;
};

TEST(ZeltilesPadKeys, EachControlBecomesItsKey) {
    using namespace platform;
    // Negative Y is up. The resting cases lean by exactly StickDeadZone, so the limit itself still
    // counts as rest, on both axes. Two controls may share a key: A and d-pad up both give KeyUp.
    const Case cases[] = {
        {"nothing", GamepadState{}, {}},
        {"d-pad up", Pressing({PadButton::DpadUp}), {KeyUp}},
        {"d-pad down", Pressing({PadButton::DpadDown}), {KeyDown}},
        {"d-pad left", Pressing({PadButton::DpadLeft}), {KeyLeft}},
        {"d-pad right", Pressing({PadButton::DpadRight}), {KeyRight}},
        {"A jumps", Pressing({PadButton::A}), {KeyUp}},
        {"X fires", Pressing({PadButton::X}), {KeyLeftControl}},
        {"B fires", Pressing({PadButton::B}), {KeyLeftControl}},
        {"Start", Pressing({PadButton::Start}), {KeySpace}},
        {"Back", Pressing({PadButton::Back}), {KeyEscape}},
        {"Y and shoulders do nothing", Pressing({PadButton::Y, PadButton::LeftShoulder, PadButton::RightShoulder}), {}},
        {"run right and fire", Pressing({PadButton::DpadRight, PadButton::X}), {KeyRight, KeyLeftControl}},
        {"stick full left", Leaning(PadAxis::LeftX, -32768), {KeyLeft}},
        {"stick full right", Leaning(PadAxis::LeftX, 32767), {KeyRight}},
        {"stick up", Leaning(PadAxis::LeftY, -20000), {KeyUp}},
        {"stick down", Leaning(PadAxis::LeftY, 20000), {KeyDown}},
        {"stick resting a little off centre", Leaning(PadAxis::LeftX, common::StickDeadZone), {}},
        {"stick resting a little up", Leaning(PadAxis::LeftY, -common::StickDeadZone), {}},
        {"right stick moves nothing", Leaning(PadAxis::RightX, 32767), {}},
        {"triggers do nothing", Leaning(PadAxis::RightTrigger, 32767), {}},
    };
    // The name tells which row failed; EXPECT lets the remaining rows run.
    for (const Case& c : cases) EXPECT_EQ(KeysOf(c.pad), c.keys) << c.name;
}

// The pad's keys are merged into a snapshot that already holds the keyboard's, so AddPadKeys must
// not clear what it finds there.
TEST(ZeltilesPadKeys, KeepsTheKeysAlreadyDown) {
    platform::KeyboardState state{};
    state[platform::KeySpace] = 0x80;
    platform::AddPadKeys(Pressing({PadButton::DpadLeft}), state);
    EXPECT_EQ(state[platform::KeySpace], 0x80);
    EXPECT_EQ(state[platform::KeyLeft], 0x80);
}

TEST(StickDeadZone, ScalesOnlyBeyondTheDeadZone) {
    EXPECT_EQ(common::StickBeyondDeadZone(0), 0.0f);
    EXPECT_EQ(common::StickBeyondDeadZone(common::StickDeadZone), 0.0f);
    EXPECT_EQ(common::StickBeyondDeadZone(-common::StickDeadZone), 0.0f);
    // One unit past the limit must give a lean just above zero. Dividing the raw value by the full
    // range instead would make the stick jump as it leaves the dead zone.
    EXPECT_GT(common::StickBeyondDeadZone(common::StickDeadZone + 1), 0.0f);
    EXPECT_LT(common::StickBeyondDeadZone(common::StickDeadZone + 1), 0.01f);
    // The axis runs from -32768 to 32767, one unit shorter on the positive side, so full right may
    // fall slightly short of 1.
    EXPECT_FLOAT_EQ(common::StickBeyondDeadZone(-32768), -1.0f);
    EXPECT_NEAR(common::StickBeyondDeadZone(32767), 1.0f, 1e-4);
}

}  // namespace
