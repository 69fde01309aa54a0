// Level changes and the restore of every picture after a display loss, run
// in-process on a copy of the built game.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Aliens.h"
#include "Core_Graphic.h"
#include "Weaponry.h"
#include "defs.h"
#include "engine_fixture.h"
#include "fatal_error.h"
#include "game_random.h"
#include "flow_run_support.h"
#include "level.h"
#include "mainengine.h"
#include "tick_events.h"
#include "zelvoran.h"

namespace {

namespace fs = std::filesystem;

void ResetFlow() {
    ScreenState = ScreenSplash;
    LevelNumber = 1;
    ActionCountdown = -1;
    DelayedAction = nullptr;
    CurtainState = CurtainClosing;
    Level = TLevel{};
    LogoLevel = TLevel{};
    EnemyEngine = TEnemyEngine{};
    Hero = TZelvoran{};
    Laser = Tlaser{};
}

// A copy of the built game without its music, so no player starts.
class FlowInProcess : public ::testing::Test {
protected:
    enginetest::TempDir folder;
    void SetUp() override {
        flowtest::CopyGamePictures(folder.path());
        fs::copy(flowtest::BuiltGameFolder() / "levels", folder.path() / "levels", fs::copy_options::recursive);
        ResetFlow();
    }
    void TearDown() override { ResetFlow(); }
};

TEST_F(FlowInProcess, LevelFileNamesCountWithoutLeadingZeros) {
    EXPECT_EQ(LevelFileName(2), "levels\\level2.tl");
    EXPECT_EQ(LevelFileName(10), "levels\\level10.tl");
    EXPECT_EQ(LevelFileName(0), "levels\\level0.tl");
}

TEST_F(FlowInProcess, AnExitFromLevel255AsksForLevelZero) {
    enginetest::HeadlessDisplay display(folder.path());
    LoadAssets();
    ScreenState = ScreenPlaying;
    CurtainState = CurtainOpen;
    LevelNumber = 255;
    BeginLevelExit();
    for (int tick = 0; tick < 60; ++tick) UpdateGame();
    EXPECT_EQ(ActionCountdown, 0);
    EXPECT_EQ(LevelNumber, 255);
    try {
        UpdateGame();
        ADD_FAILURE() << "level0.tl does not exist";
    } catch (const FatalReadError& error) {
        EXPECT_EQ(error.fileName(), "levels\\level0.tl");
    }
    EXPECT_EQ(LevelNumber, 0);
}

TEST_F(FlowInProcess, AfterADisplayLossEveryPictureShowsAgain) {
    enginetest::HeadlessDisplay display(folder.path());
    LoadAssets();
    const Surface* heroPictures[] = {&Hero.FireEast,  &Hero.FireWest, &Hero.JumpEast, &Hero.JumpWest, &Hero.StandEast,
                                     &Hero.StandWest, &Hero.SitEast,  &Hero.SitWest,  &Hero.WalkEast, &Hero.WalkWest};
    const Surface* screenPictures[] = {&SplashSurface,  &LogoSurface,    &StarSurface,  &FontSurface,
                                       &DigitsSurface,  &TilesSurface,   &BarSurface,   &LivesSurface,
                                       &ScoreSurface,   &CrystalSurface, &CubesSurface, &BonusFlyerSurface,
                                       &PowerUpSurface, &BossSurface,    &Laser.Image};
    std::vector<const Surface*> all(std::begin(heroPictures), std::end(heroPictures));
    all.insert(all.end(), std::begin(screenPictures), std::end(screenPictures));
    std::vector<std::vector<std::uint16_t>> before;
    for (const Surface* picture : all) {
        ASSERT_TRUE(*picture);
        before.push_back((*picture)->pixels);
    }
    platform::LoseAllSurfaces();
    for (const Surface* picture : all) ASSERT_TRUE((*picture)->lost);
    RenderFrame();
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_FALSE((*all[i])->lost) << i;
        EXPECT_EQ((*all[i])->pixels, before[i]) << i;
    }
    EXPECT_FALSE(platform::PrimarySurface()->lost);
}

// A flyer's bonus rises a pixel a tick: in every shipped level, a hero
// standing under a flyer's loop, firing at it as it passes and then walking
// and jumping to the bonus it drops, takes that bonus.
struct BonusRun {
    bool killed = false;
    bool taken = false;
};

BonusRun ShootFlyerAndTakeItsBonus(std::uint8_t levelNumber, std::size_t flyerIndex) {
    Clear(Level);
    LoadFromFile(Level, "levels/level" + std::to_string(levelNumber) + ".tl");
    Init(EnemyEngine, Level);
    // Both kinds are known, so the list keeps the level's entry order.
    auto& items = EnemyEngine.Items;
    std::unique_ptr<TAlien> flyer = std::move(items[flyerIndex]);
    items.clear();
    items.push_back(std::move(flyer));
    const auto* home = dynamic_cast<const TBonusFlyer*>(items[0].get());
    // The hero on the first floor under the middle of the loop.
    const std::int32_t column = (home->HomeX + 12) / 32;
    std::int32_t row = (home->HomeY + 15) / 32 + 1;
    while (row < SolidGridSize && !(SolidAt(Level, column, row) && !SolidAt(Level, column, row - 1))) ++row;
    Hero.Create(static_cast<std::uint16_t>(32 * column), static_cast<std::uint16_t>(32 * (row - 1)));
    Hero.Weapon = &Laser;
    Laser.Create();
    ScreenState = ScreenPlaying;
    CurtainState = CurtainOpen;
    BonusRun run;
    int jumpHold = 0;
    for (int tick = 0; tick < 3000 && !run.taken; ++tick) {
        const TAlien& enemy = *EnemyEngine.Items.at(0);
        const std::int32_t gap = enemy.X + enemy.Width / 2 - (Hero.X + 16);
        if (dynamic_cast<const TBonusFlyer*>(&enemy)) {
            // Stand and face the flyer; fire whenever the laser is ready.
            Hero.Facing = gap < 0 ? FacingWest : FacingEast;
            Hero.Move(0, 0);
            Hero.Fire();
        } else {
            if (Hero.OnGround && std::abs(gap) < 24) jumpHold = 12;
            Hero.Move(gap > 3 ? 1 : gap < -3 ? -1 : 0, jumpHold > 0 ? -1 : 0);
            if (jumpHold > 0) --jumpHold;
        }
        ClearTickEvents();
        PlayStep();
        Hero.Draw();  // moves the shots
        if (EnemyEngine.Count() == 0 || !dynamic_cast<const TBonusFlyer*>(EnemyEngine.Items[0].get()))
            run.killed = true;
        for (const auto& sound : CurrentTickEvents().Sounds)
            if (sound == "sound\\extra_laser.wav" || sound == "sound\\extra_energy.wav") run.taken = true;
        if (EnemyEngine.Count() == 0 || Hero.Lives != 3 || ActionCountdown >= 0) break;
    }
    return run;
}

TEST_F(FlowInProcess, EveryFlyersBonusCanBeTakenInEveryLevel) {
    enginetest::HeadlessDisplay display(folder.path());
    LoadAssets();
    for (std::uint8_t number = 1; number <= 4; ++number) {
        Clear(Level);
        LoadFromFile(Level, "levels/level" + std::to_string(number) + ".tl");
        std::vector<std::size_t> flyers;
        for (std::size_t i = 0; i < Level.EnemySpawns.size(); ++i)
            if (Level.EnemySpawns[i].Kind == EnemyKindFlyer) flyers.push_back(i);
        ASSERT_FALSE(flyers.empty());
        for (std::size_t i = 0; i < flyers.size(); ++i) {
            SeedRandom(static_cast<std::uint32_t>(17 * number + i));
            const BonusRun run = ShootFlyerAndTakeItsBonus(number, flyers[i]);
            EXPECT_TRUE(run.killed) << "level " << int(number) << ", flyer " << i << " was not shot down";
            EXPECT_TRUE(run.taken) << "level " << int(number) << ", flyer " << i << ": its bonus got away";
        }
    }
}

// A flyer loops over a box of the level for good: its box over one whole
// turn of the loop (360 moves) must meet no solid cell, or it bobs inside a
// wall where a hero on top meets it and no shot reaches it. And from some
// place the hero can stand (a free cell over a solid one), facing it,
// standing or crouched, a shot fired there must cross the loop within the
// half screen a shot flies before it is gone.
TEST_F(FlowInProcess, EveryFlyersLoopIsClearOfSolidCellsAndInReachOfAShotInEveryLevel) {
    enginetest::HeadlessDisplay display(folder.path());
    LoadAssets();
    constexpr std::int32_t kShotReach = 160;  // the hero is kept mid-screen
    Laser.Create();
    for (std::uint8_t number = 1; number <= 4; ++number) {
        Clear(Level);
        LoadFromFile(Level, "levels/level" + std::to_string(number) + ".tl");
        std::vector<std::pair<std::int32_t, std::int32_t>> places;
        for (std::int32_t column = 0; column < SolidGridSize; ++column)
            for (std::int32_t row = 0; row + 1 < SolidGridSize; ++row)
                if (!SolidAt(Level, column, row) && SolidAt(Level, column, row + 1)) places.push_back({column, row});
        int flyers = 0;
        for (const TEnemyEntry& spawn : Level.EnemySpawns) {
            if (spawn.Kind != EnemyKindFlyer) continue;
            ++flyers;
            const std::string where = "level " + std::to_string(number) + ", flyer from " + std::to_string(spawn.X) +
                                      ", " + std::to_string(spawn.Y);
            TBonusFlyer flyer;
            flyer.Spawn(spawn.X, spawn.Y);
            std::vector<TRect> loop;
            for (int move = 0; move < 360; ++move) {
                flyer.Move();
                loop.push_back(flyer.Box());
            }
            std::set<std::pair<std::int32_t, std::int32_t>> walls;
            for (const TRect& box : loop)
                for (std::int32_t column = box.left / 32; column <= (box.right - 1) / 32; ++column)
                    for (std::int32_t row = box.top / 32; row <= (box.bottom - 1) / 32; ++row)
                        if (SolidAt(Level, column, row)) walls.insert({column, row});
            for (const auto& [column, row] : walls)
                ADD_FAILURE() << where << " flies through the solid cell at column " << column << ", row " << row;

            bool inReach = false;
            for (const auto& [column, row] : places) {
                for (const std::uint8_t pose : {PoseStand, PoseSit}) {
                    Hero.Create(static_cast<std::uint16_t>(32 * column), static_cast<std::uint16_t>(32 * row));
                    Hero.Weapon = &Laser;
                    Laser.Shots.clear();
                    Laser.ShotCount = 0;
                    Hero.Pose = pose;
                    const std::int32_t heroCentre = Hero.X + 16;
                    Hero.Facing = flyer.HomeX + flyer.Width / 2 < heroCentre ? FacingWest : FacingEast;
                    Hero.FireCooldown = 0;
                    Hero.Fire();
                    ASSERT_EQ(Laser.Shots.size(), 1u);
                    const TRect shot = ShotBox(Laser.Shots[0]);
                    for (const TRect& box : loop) {
                        const bool level = box.top < shot.bottom && shot.top < box.bottom;
                        const bool ahead = Hero.Facing == FacingEast
                                               ? box.right > shot.left && box.left < heroCentre + kShotReach
                                               : box.left < shot.right && box.right > heroCentre - kShotReach;
                        inReach = inReach || (level && ahead);
                    }
                }
                if (inReach) break;
            }
            EXPECT_TRUE(inReach) << where << ": no shot from a place the hero can stand reaches it";
        }
        EXPECT_GT(flyers, 0) << "level " << int(number);
    }
}

}  // namespace
