// A level made by the level compiler, played through the hero, laser and
// enemy code frame by frame by the game's own play step.
#include <gtest/gtest.h>

#include "Weaponry.h"
#include "actors_test_support.h"
#include "defs.h"
#include "game_random.h"
#include "level.h"
#include "mainengine.h"
#include "zelvoran.h"

namespace {

// Floor in row 7 with a one-cell gap at column 21 over a death zone; three
// crystals on the way; a flyer looping ahead; the exit at the far end.
const char* const PlayLevel = R"(
legend # tile 1 layer 4
legend g tile 12 layer 2
legend c crystal
legend S start
legend F flyer
legend E exit
legend ~ death
map
..............................
..............................
..............................
..............................
..............................
..............................
.S...ccc......F..........E....
#####################.########
ggggggggggggggggggggg.gggggggg
.....................~........
end
)";

TEST(ActorsPlaythrough, WalkShootCollectAndReachTheExit) {
    ResetActors();
    SeedRandom(1);
    LoadLevelSource(PlayLevel);
    ASSERT_EQ(Level.StartX, 32);
    ASSERT_EQ(Level.StartY, 192);
    ASSERT_EQ(Level.EnemyCount, 1);
    CreateHeroAtStart();
    Init(EnemyEngine, Level);
    ASSERT_EQ(EnemyEngine.Count(), 1);

    bool flyerDestroyed = false;
    bool sawBonus = false;
    int frame = 0;
    for (; frame < 600 && ActionCountdown < 0; ++frame) {
        // Walk right with the fire key held, standing to shoot while the
        // flyer is in view; jump over the gap in the floor.
        const bool flyerInView = !flyerDestroyed && EnemyEngine.Count() == 1 && EnemyEngine.Items[0]->Active;
        const bool atGap = Hero.X >= 32 * 21 - 60 && Hero.X < 32 * 21;
        Hero.Move(flyerInView ? 0 : 1, atGap ? -1 : 0);
        Hero.Fire();
        PlayStep();
        Hero.Draw();
        Draw(EnemyEngine, ScrollX, ScrollY);
        for (std::size_t i = 0; i < EnemyEngine.Count(); ++i) {
            if (dynamic_cast<const TBonus*>(EnemyEngine.Items[i].get())) sawBonus = true;
        }
        if (EnemyEngine.Count() == 0 || sawBonus) flyerDestroyed = true;
        ASSERT_GT(Hero.Lives, 2) << "frame " << frame << ": the run should not lose a life";
    }
    EXPECT_LT(frame, 600) << "the exit was not reached";
    EXPECT_EQ(ActionCountdown, 60);
    EXPECT_TRUE(flyerDestroyed);
    EXPECT_TRUE(sawBonus);
    EXPECT_EQ(Hero.Crystals, 3);
    EXPECT_EQ(Level.CrystalCount, 0);
    EXPECT_GE(Hero.Score, 3 * 10 + 150);
    EXPECT_GE(Hero.X + 32, 32 * 25);
    EXPECT_EQ(Hero.Y, 192);
    EXPECT_EQ(ScrollX, 160 - Hero.X);
    EXPECT_EQ(ScrollY, 121 - 192);
}

TEST(ActorsPlaythrough, FallingIntoTheDeathZoneRespawnsAtTheStart) {
    ResetActors();
    LoadLevelSource(PlayLevel);
    CreateHeroAtStart();
    Init(EnemyEngine, Level);
    EnemyEngine = TEnemyEngine{};  // no flyer in the way
    Hero.X = 32 * 21 + 4;          // over the gap
    Hero.Y = 192;
    Hero.OnGround = false;
    int frame = 0;
    for (; frame < 100 && Hero.Lives == 3; ++frame) {
        Hero.Move(0, 0);
        PlayStep();
    }
    EXPECT_EQ(Hero.Lives, 2);
    EXPECT_EQ(Hero.X, 32);
    EXPECT_EQ(Hero.Y, 192);
    EXPECT_EQ(CurtainState, CurtainClosing);
}

}  // namespace
