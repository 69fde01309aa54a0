// The game's play step in one frame: the enemies move first (on the camera
// the last frame left), then the hero, then the touches with the hero's new
// box in the order enemies, shots, crystals, zones. And the first step of the
// shutdown: pictures and sounds, then the enemy list, then the two levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Aliens.h"
#include "Weaponry.h"
#include "actors_test_support.h"
#include "defs.h"
#include "level.h"
#include "level_source.h"
#include "mainengine.h"
#include "tick_events.h"
#include "zelvoran.h"

namespace {

// What the reporting enemies saw, in order.
std::vector<std::string> Reports;

// An enemy that reports its moves, its touches and its destruction (with
// what the shutdown has released by then).
class ReportingAlien : public TAlien {
public:
    ~ReportingAlien() override {
        Reports.push_back(std::string("destroyed; pictures ") + (BossSurface ? "held" : "released") + ", sounds " +
                          (HitSound ? "held" : "released") + ", level tiles " + std::to_string(Level.Tiles.size()) +
                          ", logo tiles " + std::to_string(LogoLevel.Tiles.size()));
    }
    void Spawn(std::uint16_t x, std::uint16_t y) override {
        X = x;
        Y = y;
        Width = 20;
        Height = 20;
        HitPoints = 15;
    }
    void Move() override { Reports.push_back("move, hero y " + std::to_string(Hero.Y)); }
    void Killed() override {}
    void Touched() override {
        Reports.push_back("touch, hero y " + std::to_string(Hero.Y));
        PlaySound(HitSound);
    }
    void Draw(std::int32_t, std::int32_t) override {}
};

ReportingAlien& AddReportingAlien(std::uint16_t x, std::uint16_t y) {
    auto alien = std::make_unique<ReportingAlien>();
    alien->Spawn(x, y);
    ReportingAlien& ref = *alien;
    EnemyEngine.Items.push_back(std::move(alien));
    return ref;
}

// The hero falls from y 100 to 114 in the step. The enemy, the crystal and
// the exit meet its box at 114 (the exit and the enemy not at 100).
const char* const FallLevel = R"(
start 64 100
crystal 70 130
exit 64 140 96 160
)";

TEST(PlayStep, EnemiesMoveBeforeTheHeroAndTouchesFollowInOrder) {
    ResetActors();
    LoadLevelSource(FallLevel);
    CreateHeroAtStart();
    Hero.OnGround = false;
    Hero.VelY = -14;
    auto& alien = AddReportingAlien(64, 140);
    Reports.clear();
    Laser.Shots.push_back(TShot{64, 140, 24, 0});
    Laser.ShotCount = 1;
    TakeSounds();

    PlayStep();

    EXPECT_EQ(Hero.Y, 114);
    EXPECT_EQ(Reports, (std::vector<std::string>{"move, hero y 100", "touch, hero y 114"}));
    EXPECT_EQ(alien.HitPoints, 10);
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"sound\\Z_hit.wav", "sound\\explo_short.wav",
                                                      "sound\\extra_diamant.wav", "sound\\LevelDone.wav"}));
    EXPECT_EQ(Level.CrystalCount, 0);
    EXPECT_EQ(ActionCountdown, 60);
}

// The hero far from the level's corner, where the last frame left the camera.
const char* const FarLevel = "start 1000 600\n";

TEST(PlayStep, EnemiesWakeOnTheLastFramesCameraAndTheCameraThenFollowsTheHero) {
    ResetActors();
    LoadLevelSource(FarLevel);
    CreateHeroAtStart();
    Hero.OnGround = false;
    Hero.VelY = 0;
    ScrollX = 0;
    ScrollY = 0;
    // On screen for the last frame's camera only, and for the hero's only.
    auto& nearTheCorner = AddReportingAlien(100, 100);
    auto& nearTheHero = AddReportingAlien(1000, 600);
    Reports.clear();

    PlayStep();

    EXPECT_TRUE(nearTheCorner.Active);
    EXPECT_FALSE(nearTheHero.Active);
    EXPECT_EQ(Reports, (std::vector<std::string>{"move, hero y 600"}));
    ASSERT_EQ(Hero.X, 1000);
    ASSERT_EQ(Hero.Y, 600);
    EXPECT_EQ(ScrollX, 160 - 1000);
    EXPECT_EQ(ScrollY, 121 - 600);
}

TEST(Shutdown, PicturesAndSoundsGoFirstThenTheEnemiesThenTheLevels) {
    ResetActors();
    LoadLevelSource("legend # tile 1 layer 4\nmap\n##\nend\nstart 0 0\n");
    {
        const auto compiled = CompileLevelSource("legend # tile 2 layer 4\nmap\n#\nend\n", "logo level");
        std::string error;
        ASSERT_TRUE(TryLoadFromBytes(LogoLevel, EncodeLevelFile(compiled), error)) << error;
    }
    BossSurface = platform::CreateSurface(4, 4);
    ASSERT_TRUE(HitSound);
    AddReportingAlien(10, 10);
    Reports.clear();

    ReleaseSharedState();

    EXPECT_EQ(Reports,
              (std::vector<std::string>{"destroyed; pictures released, sounds released, level tiles 2, logo tiles 1"}));
    EXPECT_EQ(EnemyEngine.Count(), 0);
    EXPECT_TRUE(EnemyEngine.Items.empty());
    // The records' memory is given back, not just emptied.
    for (const TLevel* level : {&Level, &LogoLevel}) {
        EXPECT_EQ(level->Tiles.capacity(), 0u);
        EXPECT_EQ(level->TileCount, 0);
    }
}

}  // namespace
