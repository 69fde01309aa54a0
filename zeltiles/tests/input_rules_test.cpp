// What one tick's keys do: Escape alone ends the program, Space starts a game
// only on the title, the arrows and Left Ctrl steer the hero only in play
// with the curtain open (Left beats Right, Down beats Up), and a read that
// fails (no focus) counts every key as up while play goes on.
#include <gtest/gtest.h>

#include <string>

#include "Core_Input.h"
#include "GameMain.h"
#include "Weaponry.h"
#include "actors_test_support.h"
#include "defs.h"
#include "input_script.h"
#include "level.h"
#include "mainengine.h"
#include "tick_events.h"
#include "zelvoran.h"

namespace {

const char* const FloorLevel = R"(
legend # tile 1 layer 4
legend S start
map
..........
...S......
##########
end
)";

void Noop() {}

class InputRules : public ::testing::Test {
protected:
    void SetUp() override {
        ResetActors();
        LoadLevelSource(FloorLevel);
        CreateHeroAtStart();
        SettleHero();
        ScreenState = ScreenPlaying;
        CurtainState = CurtainOpen;
        QuitRequested = 0;
    }
    void TearDown() override {
        UseInputScript(nullptr);
        ResetTickDispatcher();
        ScreenState = ScreenSplash;
        CurtainState = CurtainClosing;
        QuitRequested = 0;
    }

    // ReadInput for a tick in which exactly these keys are held.
    void ReadKeys(const std::string& keys) {
        std::string error;
        ASSERT_TRUE(script_.Parse("1 " + keys + "\n", error)) << error;
        UseInputScript(&script_);
        // The script answers for tick 1: run an empty one first.
        ResetTickDispatcher();
        SetTickHandlers(TickHandlers{Noop, Noop, Noop});
        SetAssetsReady(true);
        MainWindowProc(nullptr, platform::MessageKind::Timer, 1);
        ClearTickEvents();
        ReadInput();
    }

private:
    InputScript script_;
};

// Each row of a table runs on a fixture of its own (TEST_P), so no row sees
// what the one before it left.
struct SteerRow {
    const char* keys;
    std::int32_t dx;
    std::uint8_t facing, pose;
    std::int32_t velY;
};

class InPlayTheArrowsSteerWithLeftAndDownWinning : public InputRules, public ::testing::WithParamInterface<SteerRow> {};

TEST_P(InPlayTheArrowsSteerWithLeftAndDownWinning, Keys) {
    const SteerRow& c = GetParam();
    Hero.Pose = PoseWalk;  // whatever the last tick left
    const std::int32_t x = Hero.X;
    ReadKeys(c.keys);
    EXPECT_EQ(Hero.X - x, c.dx);
    EXPECT_EQ(Hero.Facing, c.facing);
    EXPECT_EQ(Hero.Pose, c.pose);
    EXPECT_EQ(Hero.VelY, c.velY);
    // Space in play starts nothing.
    EXPECT_EQ(ScreenState, ScreenPlaying);
    EXPECT_TRUE(CurrentTickEvents().Music.empty());
}

INSTANTIATE_TEST_SUITE_P(
    InputRules, InPlayTheArrowsSteerWithLeftAndDownWinning,
    ::testing::Values(SteerRow{"", 0, FacingEast, PoseStand, -14}, SteerRow{"RIGHT", 3, FacingEast, PoseWalk, -14},
                      SteerRow{"LEFT", -3, FacingWest, PoseWalk, -14},
                      SteerRow{"LEFT RIGHT", -3, FacingWest, PoseWalk, -14},
                      SteerRow{"RIGHT LEFT", -3, FacingWest, PoseWalk, -14}, SteerRow{"UP", 0, FacingEast, PoseJump, 7},
                      SteerRow{"DOWN", 0, FacingEast, PoseSit, -14}, SteerRow{"UP DOWN", 0, FacingEast, PoseSit, -14},
                      SteerRow{"SPACE", 0, FacingEast, PoseStand, -14}));

TEST_F(InputRules, LeftControlFires) {
    ReadKeys("LCTRL");
    EXPECT_EQ(Laser.ShotCount, 1);
    EXPECT_EQ(QuitRequested, 0);
}

TEST_F(InputRules, EscapeOnlyEnds) {
    const std::int32_t x = Hero.X;
    ReadKeys("ESC RIGHT LCTRL");
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_EQ(Hero.X, x);
    EXPECT_EQ(Laser.ShotCount, 0);
}

struct SpaceRow {
    std::uint8_t screen, curtain;
    const char* keys;
    std::uint8_t screenAfter;
    bool quits;
};

class SpaceStartsAGameOnlyFromTheTitle : public InputRules, public ::testing::WithParamInterface<SpaceRow> {};

TEST_P(SpaceStartsAGameOnlyFromTheTitle, Keys) {
    const SpaceRow& c = GetParam();
    ScreenState = c.screen;
    CurtainState = c.curtain;
    ReadKeys(c.keys);
    EXPECT_EQ(ScreenState, c.screenAfter);
    EXPECT_EQ(QuitRequested, c.quits ? 1 : 0);
    const bool started = c.screenAfter == ScreenPlaying && c.screen == ScreenTitle;
    EXPECT_EQ(CurrentTickEvents().Music.size(), started ? 2u : 0u);
    if (started) {
        EXPECT_EQ(CurtainState, CurtainOpening);
    }
}

INSTANTIATE_TEST_SUITE_P(InputRules, SpaceStartsAGameOnlyFromTheTitle,
                         ::testing::Values(SpaceRow{ScreenTitle, CurtainClosing, "SPACE", ScreenPlaying, false},
                                           SpaceRow{ScreenTitle, CurtainClosing, "ESC SPACE", ScreenTitle, true},
                                           SpaceRow{ScreenSplash, CurtainClosing, "SPACE", ScreenSplash, false},
                                           SpaceRow{ScreenPlaying, CurtainClosing, "SPACE", ScreenPlaying, false}));

struct FieldRow {
    std::uint8_t screen, curtain;
};

class OffThePlayFieldTheArrowsAndFireDoNothing : public InputRules, public ::testing::WithParamInterface<FieldRow> {};

TEST_P(OffThePlayFieldTheArrowsAndFireDoNothing, Keys) {
    ScreenState = GetParam().screen;
    CurtainState = GetParam().curtain;
    Hero.Pose = PoseWalk;
    const std::int32_t x = Hero.X;
    ReadKeys("LEFT UP LCTRL");
    EXPECT_EQ(Hero.X, x);
    EXPECT_EQ(Hero.Pose, PoseWalk) << "no Move at all";
    EXPECT_EQ(Laser.ShotCount, 0);
}

INSTANTIATE_TEST_SUITE_P(InputRules, OffThePlayFieldTheArrowsAndFireDoNothing,
                         ::testing::Values(FieldRow{ScreenTitle, CurtainClosing},
                                           FieldRow{ScreenSplash, CurtainClosing},
                                           FieldRow{ScreenPlaying, CurtainOpening},
                                           FieldRow{ScreenPlaying, CurtainClosing}));

TEST_F(InputRules, AFailedReadCountsEveryKeyUpAndTheHeroStands) {
    UseInputScript(nullptr);
    InitInput(nullptr);  // no keyboard to read: every read fails
    Hero.Move(1, 0);
    ASSERT_EQ(Hero.Pose, PoseWalk);
    const std::int32_t walkFrame = Hero.WalkFrame;
    ReadInput();
    EXPECT_EQ(Hero.Pose, PoseStand) << "Move(0, 0) ran";
    EXPECT_EQ(Hero.WalkFrame, (walkFrame + 1) % 14);
}

}  // namespace
