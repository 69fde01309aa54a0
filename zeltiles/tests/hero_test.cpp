/*
 * Steps the hero frame by frame over a small text level and compares exact positions, speeds,
 * shots and counters. The fixture gives each test a hero settled on the floor at the level's
 * start. Hero and Laser are globals shared by the tests, so whatever a test relies on has to come
 * from the fixture or be set by the test itself. Create leaves the hero without a weapon, which is
 * why tests that call it assign the Laser again before settling him.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Weaponry.h"
#include "actors_test_support.h"
#include "defs.h"
#include "level.h"
#include "zelvoran.h"

namespace {

// A floor in row 10 (y 320) from column 0 to 19, the start standing on it,
// and a ledge: the floor of columns 0..3 only in row 20.
const char* const FloorLevel =
    "legend # tile 1 layer 4\n"
    "map\n"
    "\n\n\n\n\n\n\n\n\n\n"
    "####################\n"
    "\n\n\n\n\n\n\n\n\n"
    "####\n"
    "end\n"
    "start 64 288\n";

class HeroTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetActors();
        LoadLevelSource(FloorLevel);
        CreateHeroAtStart();
        SettleHero();
    }

    // Move sets direction and pose first, Fire then shoots from that pose, and Update applies the
    // vertical movement and the counters last.
    void Frame(std::int32_t dirX, std::int32_t dirY, bool fire = false) {
        Hero.Move(dirX, dirY);
        if (fire) Hero.Fire();
        Hero.Update();
    }
};

// The position differs from the fixture's start, so values left over from SetUp would show.
TEST_F(HeroTest, CreateSetsTheFreshState) {
    Hero.Create(70, 80);
    EXPECT_EQ(Hero.X, 70);
    EXPECT_EQ(Hero.Y, 80);
    EXPECT_EQ(Hero.RespawnX, 70);
    EXPECT_EQ(Hero.RespawnY, 80);
    EXPECT_EQ(Hero.Lives, 3);
    EXPECT_EQ(Hero.Energy, 100);
    EXPECT_EQ(Hero.Time, 499);
    EXPECT_EQ(Hero.JumpTime, 12);
    EXPECT_EQ(Hero.Pose, PoseStand);
    EXPECT_EQ(Hero.Facing, FacingEast);
    EXPECT_EQ(Hero.WalkFrame, 1);  // the Move(0, 0) of the constructor
    EXPECT_TRUE(Hero.OnGround);
    EXPECT_EQ(Hero.Weapon, nullptr);
}

// A positive VelY is upward, so -14 is a fall of 14 a frame. The floor puts him back at 288, the
// 32 pixels of a cell above the floor's 320, and the speed stays at -14 while he stands.
TEST_F(HeroTest, StandingSinksFourteenAndIsSnappedBack) {
    for (int frame = 0; frame < 5; ++frame) {
        Frame(0, 0);
        EXPECT_EQ(Hero.Y, 288);
        EXPECT_EQ(Hero.VelY, -14);
        EXPECT_TRUE(Hero.OnGround);
        EXPECT_EQ(Hero.Pose, PoseStand);
        EXPECT_EQ(Hero.JumpTime, 12);
    }
    EXPECT_TRUE(TakeSounds().empty()) << "no landing sound while standing";
}

TEST_F(HeroTest, JumpHeightDependsOnHowLongUpIsHeld) {
    const struct {
        int framesHeld;
        std::int32_t rise;
    } cases[] = {{1, 28}, {2, 35}, {12, 105}, {40, 105}};
    // Holding up rises 7 a frame for at most the 12 frames of JumpTime, and 21 more follow after
    // that: 7 + 21 = 28, 14 + 21 = 35, 84 + 21 = 105. Holding for 40 frames therefore gains
    // nothing over 12.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framesHeld);
        Hero.Create(64, 288);
        Hero.Weapon = &Laser;
        SettleHero();
        std::int32_t highest = Hero.Y;
        bool landed = false;
        for (int frame = 0; frame < 80; ++frame) {
            Frame(0, frame < c.framesHeld ? -1 : 0);
            highest = std::min(highest, Hero.Y);
            // Frame 0 is skipped so that the ground he jumps from cannot pass for the landing.
            if (frame > 0 && Hero.OnGround) {
                landed = true;
                break;
            }
        }
        EXPECT_EQ(288 - highest, c.rise);
        EXPECT_TRUE(landed);
        EXPECT_EQ(Hero.Y, 288);
        // The exact list also shows that the jump itself makes no sound.
        EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound\\Z_fall_landing.wav"});
    }
}

TEST_F(HeroTest, ACeilingEndsTheRiseAtOnce) {
    // Column 2 covers x 64 to 95, so the tile hangs right above the hero at x 64.
    LoadLevelSource(std::string(FloorLevel) + "tile 2 7 1 4\n");  // ceiling cell y 224..255
    Hero.Create(64, 288);
    Hero.Weapon = &Laser;
    SettleHero();
    Frame(0, -1);  // 281
    Frame(0, -1);  // 274
    Frame(0, -1);  // 267
    Frame(0, -1);  // 260
    Frame(0, -1);  // 253: head in row 7, set back to 256
    EXPECT_EQ(Hero.Y, 256);
    EXPECT_EQ(Hero.VelY, 0);
    EXPECT_EQ(Hero.JumpTime, 0);
    Frame(0, -1);  // jump time is used up: no new rise, the fall starts
    EXPECT_EQ(Hero.Y, 256);
    EXPECT_EQ(Hero.VelY, -1);
    Frame(0, -1);
    EXPECT_EQ(Hero.Y, 257);
}

TEST_F(HeroTest, WalkingOffALedgeDropsFourteenThenFallsFromRest) {
    LoadLevelSource(FloorLevel);
    Hero.Create(112, 608);  // on the short floor of row 20 (columns 0..3)
    Hero.Weapon = &Laser;
    SettleHero();
    ASSERT_EQ(Hero.Y, 608);
    std::vector<std::int32_t> ys;
    // He walks 3 pixels a frame. The first frame without floor still applies the standing speed:
    // 608 + 14 = 622. The speed then restarts at 0, so the next frames add 0, 1, 2 and 3, giving
    // 622, 623, 625 and 628.
    for (int frame = 0; frame < 8; ++frame) {
        Frame(1, 0);
        ys.push_back(Hero.Y);
    }
    // x 115, 118, 121 still stand; at 124 both foot probes are in column 4.
    EXPECT_EQ(ys, (std::vector<std::int32_t>{608, 608, 608, 622, 622, 623, 625, 628}));
    EXPECT_EQ(Hero.Pose, PoseJump);
}

// A step of 3 from x 3 would end at 0 and is refused, along with the jump asked for in the same
// call. From x 4 it ends at 1 and is allowed. VelY still holds the standing -14 because Update
// does not run here.
TEST_F(HeroTest, AtTheLeftEdgeTheHeroOnlyTurns) {
    Hero.X = 3;
    const auto walkFrame = Hero.WalkFrame;
    Hero.Move(-1, -1);
    EXPECT_EQ(Hero.Facing, FacingWest);
    EXPECT_EQ(Hero.X, 3);
    EXPECT_EQ(Hero.StepX, 0);
    EXPECT_EQ(Hero.VelY, -14) << "no jump started";
    EXPECT_TRUE(Hero.OnGround);
    EXPECT_EQ(Hero.WalkFrame, walkFrame);
    Hero.X = 4;
    Hero.Move(-1, 0);
    EXPECT_EQ(Hero.X, 1);
    EXPECT_EQ(Hero.Pose, PoseWalk);
}

TEST_F(HeroTest, SittingTurnsWithoutWalkingAndShootsLower) {
    Frame(0, 1);
    ASSERT_EQ(Hero.Pose, PoseSit);
    const auto x = Hero.X;
    Frame(-1, 0);
    EXPECT_EQ(Hero.X, x);
    EXPECT_EQ(Hero.Facing, FacingWest);
    EXPECT_EQ(Hero.Pose, PoseSit);
    Hero.Fire();
    Hero.Move(0, 0);
    Hero.Update();
    // These frames let the cooldown run out, and without the down key he stands again. The muzzle
    // is 21 below his top when sitting and 12 when standing, so the second shot is 21 - 12 = 9
    // higher.
    for (int frame = 0; frame < 8; ++frame) Frame(0, 0);
    Hero.Fire();
    ASSERT_EQ(Laser.ShotCount, 2);
    EXPECT_EQ(Laser.Shots[0].Y - Laser.Shots[1].Y, 9);
}

TEST_F(HeroTest, MuzzlePointsByFacingAndPose) {
    const struct {
        std::uint8_t facing, pose;
        std::int32_t shotX, shotY;  // power 0: 47 x 7 beam, 3 above the muzzle
    } cases[] = {
        {FacingEast, PoseStand, 100 + 15, 288 + 12 - 3}, {FacingWest, PoseStand, 100 + 10 - 47, 288 + 12 - 3},
        {FacingEast, PoseSit, 100 + 15, 288 + 21 - 3},   {FacingWest, PoseSit, 100 + 10 - 47, 288 + 21 - 3},
        {FacingEast, PoseJump, 100 + 15, 288 + 12 - 3},
    };
    // Facing and pose are set directly, without Move or Update, so Fire alone is tested. Facing
    // east the beam begins at the muzzle, 100 + 15 = 115; facing west it ends there, so its left
    // edge is 110 - 47 = 63. Clearing the shots and the cooldown keeps one case from affecting the
    // next.
    for (const auto& c : cases) {
        Laser.Create();
        Hero.Weapon = &Laser;
        Hero.X = 100;
        Hero.Y = 288;
        Hero.Facing = c.facing;
        Hero.Pose = c.pose;
        Hero.FireCooldown = 0;
        Hero.Fire();
        ASSERT_EQ(Laser.ShotCount, 1);
        EXPECT_EQ(Laser.Shots[0].X, c.shotX);
        EXPECT_EQ(Laser.Shots[0].Y, c.shotY);
        EXPECT_EQ(Laser.Shots[0].DX, c.facing == FacingEast ? 24 : -24);
        EXPECT_EQ(Laser.Direction, c.facing);
    }
}

TEST_F(HeroTest, HeldFireShootsEveryEighthFrameWithOneFlashEach) {
    // Drops sounds from the setup, so the four counted at the end belong to the shots of frames 0,
    // 8, 16 and 24.
    TakeSounds();
    std::vector<int> shotFrames;
    std::vector<int> flashFrames;
    for (int frame = 0; frame < 25; ++frame) {
        const auto before = Laser.ShotCount;
        // The calls are spelled out instead of using Frame because the shot count is read between
        // Fire and Update, and the flash between Update and Draw, which clears it.
        Hero.Move(0, 0);
        Hero.Fire();
        if (Laser.ShotCount > before) shotFrames.push_back(frame);
        Hero.Update();
        if (Hero.MuzzleFlash) flashFrames.push_back(frame);
        Hero.Draw();  // shows the flash once and moves the shots
        EXPECT_FALSE(Hero.MuzzleFlash);
    }
    EXPECT_EQ(shotFrames, (std::vector<int>{0, 8, 16, 24}));
    EXPECT_EQ(flashFrames, shotFrames);
    EXPECT_EQ(TakeSounds().size(), 4u);
}

TEST_F(HeroTest, EnergyAtZeroCostsALifeAtTheNextUpdate) {
    Hero.Energy = 1;
    Frame(0, 0);
    EXPECT_EQ(Hero.Lives, 3);
    // Energy 1 was still alive above; 0 is not. Position, score and power get unusual values
    // first, to show that the position returns to the start, the score is kept and the power drops
    // by one.
    Hero.Energy = 0;
    Hero.X = 300;
    Hero.Score = 77;
    Laser.Power = 2;
    Frame(0, 0);
    EXPECT_EQ(Hero.Lives, 2);
    EXPECT_EQ(Hero.Energy, 100);
    EXPECT_EQ(Hero.X, 64);
    EXPECT_EQ(Hero.Y, 288);
    EXPECT_EQ(Hero.Pose, PoseJump);
    EXPECT_EQ(Hero.Score, 77);
    EXPECT_EQ(Laser.Power, 1);
}

TEST_F(HeroTest, LosingALifeAtZeroGivesTheGameOverMarker) {
    const struct {
        std::uint8_t lives, power, expectedLives, expectedPower;
    } cases[] = {{0, 0, 255, 0}, {1, 4, 0, 3}, {3, 1, 2, 0}};
    // Lives is an unsigned byte that may wrap, so 0 - 1 gives 255, the marker for game over. Power
    // stops at 0 instead: 4 becomes 3, while 1 and 0 both end at 0.
    for (const auto& c : cases) {
        Hero.Lives = c.lives;
        Laser.Power = c.power;
        Hero.LoseLife();
        EXPECT_EQ(Hero.Lives, c.expectedLives);
        EXPECT_EQ(Laser.Power, c.expectedPower);
    }
}

TEST_F(HeroTest, TimeFallsEveryThirtyThreeFramesAndWrapsBelowZero) {
    Hero.Time = 1;
    Hero.TimeTick = 0;
    // After 32 frames the time is unchanged and the 33rd takes one off. Time is an unsigned 16-bit
    // count without a floor at 0, so 33 frames later 0 becomes 65535.
    for (int frame = 0; frame < 32; ++frame) Frame(0, 0);
    EXPECT_EQ(Hero.Time, 1);
    Frame(0, 0);
    EXPECT_EQ(Hero.Time, 0);
    for (int frame = 0; frame < 33; ++frame) Frame(0, 0);
    EXPECT_EQ(Hero.Time, 65535);
}

TEST_F(HeroTest, WalkFrameCyclesThroughFourteen) {
    // The frames run from 0 to 13, so starting at 12 reaches the last one and the wrap in two
    // steps.
    Hero.WalkFrame = 12;
    Frame(1, 0);
    EXPECT_EQ(Hero.WalkFrame, 13);
    Frame(1, 0);
    EXPECT_EQ(Hero.WalkFrame, 0);
    EXPECT_EQ(Hero.Pose, PoseWalk);
}

}  // namespace
