/*
 * Checks the enemy list as the game drives it, and then the flyer, the bonus and the boss one by
 * one. Update clears out or replaces the dead, decides from the camera who is active and moves
 * those; Draw and CheckHero pass over the inactive. Tests of touches and shots therefore run
 * Update first or set Active by hand. The rules of the list are checked with a probe that counts
 * the calls it gets, the paths of flyer and boss mostly by calling Move directly. Everything works
 * on the global hero, laser and enemy list, which the fixture resets before each test.
 */
#include <gtest/gtest.h>

#include "Aliens.h"
#include "Weaponry.h"
#include "actors_test_support.h"
#include "defs.h"
#include "game_random.h"
#include "level.h"
#include "tick_events.h"
#include "zelvoran.h"

namespace {

// An enemy that records what the engine asks of it.
class ProbeAlien : public TAlien {
public:
    int moves = 0, kills = 0, touches = 0, draws = 0;
    // Owned by the test and shared by the probes of one case; null where the order of kills does
    // not matter.
    int* killLog = nullptr;
    int id = 0;

    void Spawn(std::uint16_t x, std::uint16_t y) override {
        X = x;
        Y = y;
        Width = 20;
        Height = 20;
        HitPoints = 15;
    }
    void Move() override { ++moves; }
    void Killed() override {
        ++kills;
        // Appends the id as a decimal digit: kills of 1, 3 and 2 give 1, 13 and 132. Ids have to
        // stay between 1 and 9 for the log to be readable.
        if (killLog) *killLog = *killLog * 10 + id;
    }
    void Touched() override { ++touches; }
    void Draw(std::int32_t, std::int32_t) override { ++draws; }
};

class AliensTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetActors();
        // A fixed seed makes runs repeatable. Tests that depend on a flyer's Angle or a bonus's
        // Kind still set it themselves.
        SeedRandom(7);
        CreateHeroAtStart();
        Hero.Weapon = &Laser;
        TakeSounds();
    }

    // Spawns an enemy and hands it over to the engine. The reference is to the heap object, so it
    // stays valid when Items grows, but it dangles once Update removes the enemy or EnemyEngine is
    // replaced.
    template <typename T>
    T& Add(std::uint16_t x, std::uint16_t y) {
        auto enemy = std::make_unique<T>();
        enemy->Spawn(x, y);
        T& ref = *enemy;
        EnemyEngine.Items.push_back(std::move(enemy));
        return ref;
    }

    // Adds an unspent shot at an exact place, without going through Fire. ShotCount has to be kept
    // in step with Shots by hand, and the returned reference holds only until the next shot is
    // added.
    static TShot& AddShot(std::int32_t x, std::int32_t y) {
        Laser.Shots.push_back(TShot{x, y, 24, 0});
        ++Laser.ShotCount;
        return Laser.Shots.back();
    }
};

template <typename T>
bool Is(const TAlien& enemy) {
    // Also true for a class derived from T.
    return dynamic_cast<const T*>(&enemy) != nullptr;
}

// ---- Engine ----

TEST_F(AliensTest, InitBuildsFlyersAndTheBossAndLeavesOutUnknownKinds) {
    // Kinds 7, 0 and 2 are skipped without leaving empty slots, so the flyers and the boss close
    // up in source order.
    LoadLevelSource("flyer 100 50\nenemy 7 1 1\nboss 300 40\nenemy 0 2 2\nenemy 2 3 3\nflyer 5 6\n");
    Add<ProbeAlien>(0, 0);  // replaced by Init
    Init(EnemyEngine, Level);
    ASSERT_EQ(EnemyEngine.Count(), 3);
    ASSERT_EQ(EnemyEngine.Items.size(), 3u);
    EXPECT_TRUE(Is<TBonusFlyer>(*EnemyEngine.Items[0]));
    EXPECT_TRUE(Is<TBoss>(*EnemyEngine.Items[1]));
    EXPECT_TRUE(Is<TBonusFlyer>(*EnemyEngine.Items[2]));
    const auto& flyer = static_cast<const TBonusFlyer&>(*EnemyEngine.Items[0]);
    EXPECT_EQ(flyer.X, 100);
    EXPECT_EQ(flyer.HomeY, 50);
    EXPECT_EQ(flyer.HitPoints, 15);
    EXPECT_LT(flyer.Angle, 360);
    EXPECT_FALSE(flyer.Active);
    const auto& boss = static_cast<const TBoss&>(*EnemyEngine.Items[1]);
    EXPECT_EQ(boss.HitPoints, 200);
    // The first sweep aims 100 pixels left of home: 300 - 100.
    EXPECT_EQ(boss.TargetX, 200);
    EXPECT_EQ(boss.Width, 120);
    EXPECT_EQ(boss.Height, 74);
}

TEST_F(AliensTest, AnEmptyListDoesNothing) {
    LoadLevelSource("crystal 1 1\n");
    Init(EnemyEngine, Level);
    AddShot(0, 0);
    Update(EnemyEngine, 0, 0);
    Draw(EnemyEngine, 0, 0);
    CheckHero(EnemyEngine, HeroBox());
    CheckShots(EnemyEngine, Laser);
    EXPECT_EQ(EnemyEngine.Count(), 0);
    EXPECT_EQ(Laser.Shots[0].Spent, 0);
}

TEST_F(AliensTest, ADestroyedFlyerLeavesItsBonusInItsOwnSlot) {
    auto& flyer = Add<TBonusFlyer>(100, 100);
    Add<TBoss>(150, 100);
    // Moved away from its spawn point (100, 100), so that the bonus's position shows which of the
    // two places it takes over.
    flyer.X = 123;
    flyer.Y = 77;
    flyer.Dead = true;
    Hero.X = 150;
    Hero.Score = 0;
    Update(EnemyEngine, 0, 0);
    ASSERT_EQ(EnemyEngine.Count(), 2);
    ASSERT_EQ(EnemyEngine.Items.size(), 2u);
    ASSERT_TRUE(Is<TBonus>(*EnemyEngine.Items[0]));
    EXPECT_TRUE(Is<TBoss>(*EnemyEngine.Items[1]));
    // The bonus was spawned at the flyer's last place, then moved up once.
    EXPECT_EQ(EnemyEngine.Items[0]->X, 123);
    EXPECT_EQ(EnemyEngine.Items[0]->Y, 76);
    const auto kind = static_cast<const TBonus&>(*EnemyEngine.Items[0]).Kind;
    EXPECT_TRUE(kind == BonusLaser || kind == BonusEnergy);
    EXPECT_EQ(Hero.Score, 150);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound\\explo_normal.wav"});
}

// A dead enemy's slot is filled with the last enemy of the list, and the same slot is then
// examined again before moving on. With all three dead, 1 is killed, 3 moves into slot 0 and is
// killed, and then 2 follows: 132. Survivors can therefore change their order, as in the third
// case.
TEST_F(AliensTest, RemovalFillsHolesFromTheEndAndStopsAtTheEnd) {
    const struct {
        std::vector<bool> dead;
        std::vector<int> remaining;  // ids in slot order
        int killOrder;
    } cases[] = {
        {{true, true, false}, {3}, 12},
        {{false, true, false}, {1, 3}, 2},
        {{true, false, false}, {3, 2}, 1},
        {{false, false, true}, {1, 2}, 3},  // the hole is the last slot
        {{true}, {}, 1},                    // the list becomes empty
        {{true, true, true}, {}, 132},
    };
    for (const auto& c : cases) {
        EnemyEngine = TEnemyEngine{};
        int killLog = 0;
        for (std::size_t i = 0; i < c.dead.size(); ++i) {
            auto& probe = Add<ProbeAlien>(10, 10);
            probe.id = static_cast<int>(i) + 1;
            probe.Dead = c.dead[i];
            probe.killLog = &killLog;
        }
        Update(EnemyEngine, 0, 0);
        std::vector<int> ids;
        for (const auto& enemy : EnemyEngine.Items) ids.push_back(static_cast<const ProbeAlien&>(*enemy).id);
        EXPECT_EQ(ids, c.remaining);
        EXPECT_EQ(EnemyEngine.Count(), c.remaining.size());
        EXPECT_EQ(killLog, c.killOrder);
    }
}

TEST_F(AliensTest, ActivityWindowEdges) {
    // The window runs from -50 to 370 across and from -30 to 270 down, ends included, and is
    // compared with the enemy's X and Y after scrolling. 470 - 100 = 370 is still in; 49 - 100 =
    // -51 is out.
    const struct {
        std::uint16_t x, y;
        bool active;
    } cases[] = {
        {370 + 100, 100, true}, {371 + 100, 100, false}, {50, 100, true}, {49, 100, false},
        {200, 270 + 40, true},  {200, 271 + 40, false},  {200, 10, true}, {200, 9, false},
    };
    for (const auto& c : cases) {
        EnemyEngine = TEnemyEngine{};
        auto& probe = Add<ProbeAlien>(c.x, c.y);
        Update(EnemyEngine, -100, -40);  // screen x = x - 100, screen y = y - 40
        EXPECT_EQ(probe.Active, c.active) << c.x << "," << c.y;
        EXPECT_EQ(probe.moves, c.active ? 1 : 0);
        Draw(EnemyEngine, -100, -40);
        EXPECT_EQ(probe.draws, c.active ? 1 : 0);
        // The hero stands right on the enemy, so whether it is touched depends on Active alone.
        Hero.X = c.x;
        Hero.Y = c.y;
        CheckHero(EnemyEngine, HeroBox());
        EXPECT_EQ(probe.touches, c.active ? 1 : 0);
    }
}

TEST_F(AliensTest, EveryActiveEnemyTheHeroMeetsIsTouched) {
    auto& first = Add<ProbeAlien>(10, 10);
    auto& second = Add<ProbeAlien>(200, 10);
    Update(EnemyEngine, 0, 0);
    Hero.X = 190;
    Hero.Y = 0;
    CheckHero(EnemyEngine, HeroBox());
    // The same contact counts again at each check; nothing remembers the earlier touch.
    CheckHero(EnemyEngine, HeroBox());
    EXPECT_EQ(first.touches, 0);
    EXPECT_EQ(second.touches, 2);
}

TEST_F(AliensTest, OneShotHitsOnlyTheFirstOfTwoOverlappingEnemies) {
    auto& first = Add<ProbeAlien>(100, 100);
    auto& second = Add<ProbeAlien>(105, 100);
    Update(EnemyEngine, 0, 0);
    // A hit at power 1 takes 10 of the 15 hit points. The shot is used up by the enemy in the
    // lower slot and never reaches the second one.
    Laser.Power = 1;
    AddShot(90, 95);
    CheckShots(EnemyEngine, Laser);
    EXPECT_EQ(first.HitPoints, 5);
    EXPECT_EQ(second.HitPoints, 15);
    EXPECT_EQ(Laser.Shots[0].Spent, 1);
    EXPECT_FALSE(first.Dead);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound\\explo_short.wav"});
}

TEST_F(AliensTest, ADeadEnemyIsStillHitInTheSameFrame) {
    auto& flyer = Add<TBonusFlyer>(100, 100);
    Update(EnemyEngine, 0, 0);
    Laser.Power = 4;
    // Aimed from the flyer's current position, because Update has already moved it away from (100,
    // 100).
    AddShot(flyer.X - 10, flyer.Y);
    AddShot(flyer.X, flyer.Y - 10);
    AddShot(flyer.X + 500, flyer.Y);  // misses
    CheckShots(EnemyEngine, Laser);
    EXPECT_TRUE(flyer.Dead);
    // The first hit of 25 already kills, 15 - 25 = -10, but a dead enemy remains a target until
    // the next Update and uses up the second shot too. HitPoints must be able to go below zero.
    EXPECT_EQ(flyer.HitPoints, 15 - 25 - 25);
    EXPECT_EQ(Laser.Shots[2].Spent, 0);
    EXPECT_EQ(TakeSounds().size(), 2u);
}

TEST_F(AliensTest, HitsPerKillAtEachPower) {
    // The counts fit a damage of 5 x (power + 1), with death at exactly 0: three hits of 5 for the
    // flyer's 15. At power 2 the boss needs 200 / 15, rounded up to 14.
    const struct {
        std::uint8_t power;
        int flyerHits, bossHits;
    } cases[] = {{0, 3, 40}, {1, 2, 20}, {2, 1, 14}, {3, 1, 10}, {4, 1, 8}};
    for (const auto& c : cases) {
        for (const bool boss : {false, true}) {
            EnemyEngine = TEnemyEngine{};
            Laser.Create();
            Laser.Power = c.power;
            TAlien& enemy = boss ? static_cast<TAlien&>(Add<TBoss>(100, 100)) : Add<TBonusFlyer>(100, 100);
            // Set by hand, because an Update would also move the enemy.
            enemy.Active = true;
            int hits = 0;
            while (!enemy.Dead && hits < 100) {
                // Each round needs a new shot. The spent ones stay in the list and must not hit
                // again, or the counts would come out too low.
                AddShot(enemy.X, enemy.Y);
                CheckShots(EnemyEngine, Laser);
                ++hits;
            }
            EXPECT_EQ(hits, boss ? c.bossHits : c.flyerHits) << int(c.power) << (boss ? " boss" : " flyer");
        }
    }
}

TEST_F(AliensTest, BonusesCannotBeShot) {
    auto& bonus = Add<TBonus>(100, 100);
    Update(EnemyEngine, 0, 0);
    ASSERT_TRUE(bonus.Active);
    AddShot(95, 95);
    CheckShots(EnemyEngine, Laser);
    EXPECT_EQ(Laser.Shots[0].Spent, 0);
    EXPECT_FALSE(bonus.Dead);
}

// ---- Kinds ----

TEST_F(AliensTest, BonusEffects) {
    // The laser bonus adds one power step up to 4; a hero without the laser gets it at power 0,
    // whatever the power was before. The energy bonus fills up to 100 and leaves the power alone.
    const struct {
        std::uint8_t kind, power;
        std::int32_t energy;
        bool holdsLaser;
        std::uint8_t expectedPower;
        std::int32_t expectedEnergy;
        const char* sound;
    } cases[] = {
        {BonusLaser, 0, 50, true, 1, 50, "sound\\extra_laser.wav"},
        {BonusLaser, 4, 50, true, 4, 50, "sound\\extra_laser.wav"},
        {BonusLaser, 3, 50, false, 0, 50, "sound\\extra_laser.wav"},
        {BonusEnergy, 2, 100, true, 2, 100, "sound\\extra_energy.wav"},
        {BonusEnergy, 2, 7, true, 2, 100, "sound\\extra_energy.wav"},
    };
    for (const auto& c : cases) {
        EnemyEngine = TEnemyEngine{};
        auto& bonus = Add<TBonus>(Hero.X + 5, Hero.Y + 5);
        bonus.Kind = c.kind;
        Laser.Power = c.power;
        Hero.Weapon = c.holdsLaser ? &Laser : nullptr;
        Hero.Energy = c.energy;
        Hero.Score = 1000;
        // Makes the bonus active, without which CheckHero would pass it over.
        Update(EnemyEngine, ScrollX, ScrollY);
        TakeSounds();
        CheckHero(EnemyEngine, HeroBox());
        EXPECT_TRUE(bonus.Dead);
        EXPECT_EQ(Hero.Score, 1100);
        EXPECT_EQ(Laser.Power, c.expectedPower);
        EXPECT_EQ(Hero.Weapon, &Laser);
        EXPECT_EQ(Hero.Energy, c.expectedEnergy);
        EXPECT_EQ(TakeSounds(), std::vector<std::string>{c.sound});
        Update(EnemyEngine, ScrollX, ScrollY);
        EXPECT_EQ(EnemyEngine.Count(), 0) << "consumed at the next update";
    }
}

TEST_F(AliensTest, ContactDamage) {
    auto& flyer = Add<TBonusFlyer>(0, 0);
    auto& boss = Add<TBoss>(0, 0);
    Hero.Energy = 100;
    // Called directly, so position and activity play no part. The two touches together cost 6
    // energy.
    flyer.Touched();
    boss.Touched();
    EXPECT_EQ(Hero.Energy, 94);
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"sound\\Z_hit.wav", "sound\\Z_hit.wav"}));
}

TEST_F(AliensTest, FlyerFollowsItsLoopAndWrapsBelowZero) {
    auto& flyer = Add<TBonusFlyer>(50, 100);
    // Move first advances Angle by one degree, then sets X to home + 100 cos(Angle) and Y to home
    // + 40 sin(8 x Angle), cutting off the fraction. The vertical wave thus runs eight times in
    // each round.
    const struct {
        std::uint16_t angleBefore;
        std::uint16_t angle, x, y;
    } cases[] = {
        {0, 1, 149, 105},       // 50 + 99.98, 100 + 40 sin 8 deg = 105.57
        {29, 30, 136, 65},      // 50 + 86.6, 100 - 34.6
        {359, 0, 150, 100},     // 360 becomes 0
        {104, 105, 24, 134},    // 50 - 25.9 = 24.1, 100 + 40 sin 840 deg = 134.6
        {178, 179, 65487, 94},  // 50 - 99.98 = -49.98 truncates to -49 and wraps; 100 - 5.57
    };
    for (const auto& c : cases) {
        flyer.Angle = c.angleBefore;
        flyer.Move();
        EXPECT_EQ(flyer.Angle, c.angle);
        EXPECT_EQ(flyer.X, c.x) << c.angleBefore;
        EXPECT_EQ(flyer.Y, c.y) << c.angleBefore;
    }
}

// Where the sine or cosine is a whole or half number the path lies exactly on
// it: a value a hair below would truncate to the pixel beside it.
TEST_F(AliensTest, FlyerPathIsExactWhereSineOrCosineIsWholeOrHalf) {
    auto& flyer = Add<TBonusFlyer>(150, 100);
    const struct {
        std::uint16_t angle, x, y;
    } cases[] = {
        {45, 220, 100},                                    // 8 x 45 = 360 degrees: sin 0
        {90, 150, 100},                                    // cos 90 = 0; 8 x 90 = 720 degrees
        {120, 100, 65},                                    // cos 120 = -0.5: 150 - 50
        {135, 79, 100},                                    // 8 x 135 = 1080 degrees
        {180, 50, 100},  {225, 79, 100}, {240, 100, 134},  // cos 240 = -0.5: 150 - 50
        {270, 150, 100},                                   // cos 270 = 0
        {315, 220, 100}, {0, 250, 100},                    // 360 becomes 0
    };
    for (const auto& c : cases) {
        // Move adds its degree before it computes the position, so each case starts one degree
        // earlier, and 0 is reached from 359.
        flyer.Angle = c.angle == 0 ? 359 : c.angle - 1;
        flyer.Move();
        EXPECT_EQ(flyer.Angle, c.angle);
        EXPECT_EQ(flyer.X, c.x) << c.angle;
        EXPECT_EQ(flyer.Y, c.y) << c.angle;
    }
}

TEST_F(AliensTest, AFlyerLostPastTheLeftEdgeStaysThere) {
    auto& flyer = Add<TBonusFlyer>(50, 100);
    // The first move, to 151 degrees, gives 50 - 87.5, cut to -37 and stored as 65499. That is far
    // right of the activity window, and since inactive enemies are not moved, the flyer cannot
    // come back.
    flyer.Angle = 150;
    for (int frame = 0; frame < 400; ++frame) Update(EnemyEngine, 0, 0);
    EXPECT_FALSE(flyer.Active);
    EXPECT_GT(flyer.X, 65000);
    const auto x = flyer.X;
    const auto angle = flyer.Angle;
    Update(EnemyEngine, 0, 0);
    EXPECT_EQ(flyer.X, x);
    EXPECT_EQ(flyer.Angle, angle);
    EXPECT_EQ(EnemyEngine.Count(), 1);
}

TEST_F(AliensTest, BonusRisesOnePixelPerFrame) {
    auto& bonus = Add<TBonus>(100, 100);
    EXPECT_EQ(bonus.Width, 14);
    EXPECT_EQ(bonus.Height, 13);
    for (int frame = 0; frame < 5; ++frame) Update(EnemyEngine, 0, 0);
    EXPECT_EQ(bonus.Y, 95);
}

// The boss at (400, 100) with the hero at (320, 200).
TEST_F(AliensTest, BossSweepsDivesRisesAndSweepsAgain) {
    auto& boss = Add<TBoss>(400, 100);
    Hero.X = 320;
    Hero.Y = 200;
    const auto moves = [&](int n) {
        for (int i = 0; i < n; ++i) boss.Move();
    };
    moves(19);
    EXPECT_EQ(boss.X, 305);  // 95 pixels left, within 8 of the target 300
    EXPECT_TRUE(boss.Sweeping);
    // This move only changes the phase: X stays at 305. The dive target is taken from the hero's Y
    // at this moment, 200 - 30 = 170.
    moves(1);
    EXPECT_FALSE(boss.Sweeping);
    EXPECT_TRUE(boss.Diving);
    EXPECT_EQ(boss.TargetY, 170);
    EXPECT_EQ(boss.X, 305);
    // The dive goes down 5 per move: 100 + 65 = 165, within 8 of the target. As with the sweep,
    // ending it takes one more move.
    moves(13);
    EXPECT_EQ(boss.Y, 165);
    EXPECT_TRUE(boss.Diving);
    moves(1);
    EXPECT_FALSE(boss.Diving);
    EXPECT_FALSE(boss.Sweeping);
    moves(20);
    EXPECT_EQ(boss.Y, 105);  // climbed 3 per frame to within 8 of home
    EXPECT_FALSE(boss.Sweeping);
    // Later sweeps aim 30 left of the hero, 320 - 30 = 290, but take their direction from the side
    // the hero is on. With the boss at 305 that gives +3, away from the target.
    moves(1);
    EXPECT_TRUE(boss.Sweeping);
    EXPECT_EQ(boss.TargetX, 290);
    EXPECT_EQ(boss.StepX, 3);  // the hero lies right of the boss
    // This sweep runs away from its target until the distance rule sends
    // the boss home: at x 521 it is 201 pixels from the hero.
    boss.HitPoints = 10;
    moves(71);
    EXPECT_EQ(boss.X, 518);
    EXPECT_EQ(boss.HitPoints, 10);
    moves(1);
    EXPECT_EQ(boss.X, 400);
    EXPECT_EQ(boss.Y, 100);
    EXPECT_EQ(boss.HitPoints, 200);
    EXPECT_EQ(boss.StepX, -5);
    EXPECT_EQ(boss.TargetX, 300);
    EXPECT_TRUE(boss.Sweeping);
}

TEST_F(AliensTest, BossSweepsLeftWhenTheHeroIsLeftOfIt) {
    auto& boss = Add<TBoss>(400, 100);
    // With both flags clear the boss is in its climb. It is already at home height, so the next
    // move starts a sweep at once.
    boss.Sweeping = false;
    boss.Diving = false;
    Hero.X = 350;
    boss.Move();
    EXPECT_TRUE(boss.Sweeping);
    EXPECT_EQ(boss.StepX, -3);
    EXPECT_EQ(boss.TargetX, 320);
}

TEST_F(AliensTest, ABossDivingTowardATargetAboveItWrapsItsY) {
    auto& boss = Add<TBoss>(400, 100);
    // Within 200 pixels of the boss across, so it is not sent home. That distance looks at X
    // alone, or the long way down would trigger it.
    Hero.X = 400;
    Hero.Y = 50;
    boss.X = 300;  // within 8 of its sweep target: the next move starts the dive
    boss.Move();
    ASSERT_TRUE(boss.Diving);
    ASSERT_EQ(boss.TargetY, 20);
    int moves = 0;
    // The limit only keeps a dive that never ends from hanging the test.
    while (boss.Diving && moves < 20000) {
        boss.Move();
        ++moves;
    }
    // 100 + 5k passes 65535 and comes back as 4, 9, 14: within 8 of 20.
    EXPECT_EQ(boss.Y, 14);
    // 13088 moves bring Y round to 4, two more reach 14, and the last one ends the dive without
    // moving.
    EXPECT_EQ(moves, (65540 - 100) / 5 + 3);
}

TEST_F(AliensTest, KillingTheBossEndsTheGameAfterTheCountdown) {
    auto& boss = Add<TBoss>(400, 100);
    Hero.Score = 10;
    Hero.Lives = 2;
    Laser.Power = 3;
    LevelNumber = 4;
    boss.Dead = true;
    ClearTickEvents();
    Update(EnemyEngine, 0, 0);
    EXPECT_EQ(EnemyEngine.Count(), 0);
    EXPECT_EQ(Hero.Score, 5010);
    EXPECT_EQ(CurrentTickEvents().Sounds,
              (std::vector<std::string>{"sound\\explo_normal.wav", "sound\\LevelDone.wav"}));
    EXPECT_EQ(DelayedAction, &BossDefeated);
    EXPECT_EQ(ActionCountdown, 60);
    EXPECT_EQ(LevelNumber, 1);

    ClearTickEvents();
    // Called directly instead of letting the 60 frames run down. The score is kept and the laser
    // drops from power 3 to 2.
    BossDefeated();
    EXPECT_EQ(Hero.Lives, 255);
    EXPECT_EQ(Laser.Power, 2);
    EXPECT_EQ(Hero.Score, 5010);
    EXPECT_EQ(Hero.Energy, 100);
    const auto& music = CurrentTickEvents().Music;
    // Stops the test here if there was no music, since back() on an empty list is undefined.
    ASSERT_FALSE(music.empty());
    EXPECT_TRUE(music.back().Start);
    EXPECT_EQ(music.back().Module, "mdat.Z2_Title");
}

}  // namespace
