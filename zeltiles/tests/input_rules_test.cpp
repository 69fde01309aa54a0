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

TEST_F(InputRules, InPlayTheArrowsSteerWithLeftAndDownWinning) {
    const struct {
        const char* keys;
        std::int32_t dx;
        std::uint8_t facing, pose;
        std::int32_t velY;
    } cases[] = {
        {"", 0, FacingEast, PoseStand, -14},           {"RIGHT", 3, FacingEast, PoseWalk, -14},
        {"LEFT", -3, FacingWest, PoseWalk, -14},       {"LEFT RIGHT", -3, FacingWest, PoseWalk, -14},
        {"RIGHT LEFT", -3, FacingWest, PoseWalk, -14}, {"UP", 0, FacingEast, PoseJump, 7},
        {"DOWN", 0, FacingEast, PoseSit, -14},         {"UP DOWN", 0, FacingEast, PoseSit, -14},
        {"SPACE", 0, FacingEast, PoseStand, -14},
    };
    for (const auto& c : cases) {
        SetUp();
        Hero.Pose = PoseWalk;  // whatever the last tick left
        const std::int32_t x = Hero.X;
        ReadKeys(c.keys);
        EXPECT_EQ(Hero.X - x, c.dx) << c.keys;
        EXPECT_EQ(Hero.Facing, c.facing) << c.keys;
        EXPECT_EQ(Hero.Pose, c.pose) << c.keys;
        EXPECT_EQ(Hero.VelY, c.velY) << c.keys;
        // Space in play starts nothing.
        EXPECT_EQ(ScreenState, ScreenPlaying) << c.keys;
        EXPECT_TRUE(CurrentTickEvents().Music.empty()) << c.keys;
    }
}

TEST_F(InputRules, LeftControlFiresAndEscapeOnlyEnds) {
    ReadKeys("LCTRL");
    EXPECT_EQ(Laser.ShotCount, 1);
    EXPECT_EQ(QuitRequested, 0);

    SetUp();
    const std::int32_t x = Hero.X;
    ReadKeys("ESC RIGHT LCTRL");
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_EQ(Hero.X, x);
    EXPECT_EQ(Laser.ShotCount, 0);
}

TEST_F(InputRules, SpaceStartsAGameOnlyFromTheTitle) {
    const struct {
        std::uint8_t screen, curtain;
        const char* keys;
        std::uint8_t screenAfter;
        bool quits;
    } cases[] = {
        {ScreenTitle, CurtainClosing, "SPACE", ScreenPlaying, false},
        {ScreenTitle, CurtainClosing, "ESC SPACE", ScreenTitle, true},
        {ScreenSplash, CurtainClosing, "SPACE", ScreenSplash, false},
        {ScreenPlaying, CurtainClosing, "SPACE", ScreenPlaying, false},
    };
    for (const auto& c : cases) {
        SetUp();
        ScreenState = c.screen;
        CurtainState = c.curtain;
        ReadKeys(c.keys);
        EXPECT_EQ(ScreenState, c.screenAfter) << int(c.screen) << " " << c.keys;
        EXPECT_EQ(QuitRequested, c.quits ? 1 : 0) << int(c.screen) << " " << c.keys;
        const bool started = c.screenAfter == ScreenPlaying && c.screen == ScreenTitle;
        EXPECT_EQ(CurrentTickEvents().Music.size(), started ? 2u : 0u) << int(c.screen) << " " << c.keys;
        if (started) {
            EXPECT_EQ(CurtainState, CurtainOpening);
        }
    }
}

TEST_F(InputRules, OffThePlayFieldTheArrowsAndFireDoNothing) {
    const struct {
        std::uint8_t screen, curtain;
    } states[] = {
        {ScreenTitle, CurtainClosing},
        {ScreenSplash, CurtainClosing},
        {ScreenPlaying, CurtainOpening},
        {ScreenPlaying, CurtainClosing},
    };
    for (const auto& s : states) {
        SetUp();
        ScreenState = s.screen;
        CurtainState = s.curtain;
        Hero.Pose = PoseWalk;
        const std::int32_t x = Hero.X;
        ReadKeys("LEFT UP LCTRL");
        EXPECT_EQ(Hero.X, x) << int(s.screen) << int(s.curtain);
        EXPECT_EQ(Hero.Pose, PoseWalk) << "no Move at all";
        EXPECT_EQ(Laser.ShotCount, 0);
    }
}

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
