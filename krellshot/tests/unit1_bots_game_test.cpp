// The bots with the game's real models and map: death, fall and landing,
// and a dead bot letting bullets through.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include "scene/dce/dce_behaviours.h"
#include "unit1_game_fixture.h"

namespace krellshot {
namespace {

using gametest::CountMapEntities;
using gametest::GameTest;
using gametest::MapEntityCounts;

// Setting Tag to 1 by hand stands in for a hit; the next step starts the death and moves Tag on to
// 2.
TEST_F(GameTest, BotDeathSequence) {
    Start();
    Step(5);
    TGLBaseSceneObject& bot = game.bots->Children(1);
    TGLActor& legs = BotPart(1, 1);
    TGLActor& torso = BotPart(1, 2);
    EXPECT_EQ(legs.CurrentAnimation(), "LEGS_IDLE");
    bot.Tag = 1;
    Step();
    EXPECT_EQ(bot.Tag, 2);
    EXPECT_FALSE(scene::dce::GetOrCreateDCEDynamic(bot).Active);
    EXPECT_EQ(legs.CurrentAnimation(), "BOTH_DEATH1");
    EXPECT_EQ(torso.CurrentAnimation(), "BOTH_DEATH1");
    EXPECT_EQ(legs.Interval, 50);
    // Taken once the body is inactive, so any later movement shows up in the exact comparison at
    // the end.
    const scene::TAffineVector where = bot.AbsolutePosition();
    int steps = 0;
    // Legs and torso may reach the dead pose at different steps, so the loop waits for both. The
    // cap of 600 steps turns a stuck animation into a failed check instead of an endless test.
    while ((legs.CurrentAnimation() != "BOTH_DEAD1" || torso.CurrentAnimation() != "BOTH_DEAD1") && steps < 600) {
        Step();
        ++steps;
    }
    EXPECT_EQ(legs.CurrentAnimation(), "BOTH_DEAD1");
    EXPECT_EQ(torso.CurrentAnimation(), "BOTH_DEAD1");
    EXPECT_FALSE(legs.OnEndFrameReached);
    Step(60);
    EXPECT_EQ(legs.CurrentAnimation(), "BOTH_DEAD1");
    EXPECT_EQ(bot.Tag, 2);
    EXPECT_EQ(bot.AbsolutePosition(), where);  // frozen where it died
}

TEST_F(GameTest, BotFallsLandsAndDiesWhereItIsHit) {
    Start();
    Step(30);
    ASSERT_TRUE(game.PlayerCollider().InGround());
    // The player must be on the ground here, since this height is what the landed bot is measured
    // against.
    const scene::TAffineVector floor = game.main_actor->AbsolutePosition();  // a body resting at the start

    // The two bots start 80 above that height and 120 apart in z, one on each side of the player.
    TGLDummyCube& faller = game.CreateBot("grunt", "plasma", floor + scene::TAffineVector(0, 80, 60));
    TGLDummyCube& hitInTheAir = game.CreateBot("grunt", "plasma", floor + scene::TAffineVector(0, 80, -60));
    auto& fallerBody = scene::dce::GetOrCreateDCEDynamic(faller);
    float previous = faller.AbsolutePosition().y;
    Step(10);
    EXPECT_LT(faller.AbsolutePosition().y, previous - 1.0f) << "gravity pulls the bot down";
    hitInTheAir.Tag = 1;
    Step();
    const scene::TAffineVector frozen = hitInTheAir.AbsolutePosition();
    // Without this height check the later comparison with frozen would also pass for a bot that
    // had already landed.
    EXPECT_GT(frozen.y, floor.y + 20.0f);
    ASSERT_TRUE(StepUntil([&] { return fallerBody.InGround(); }, 600)) << "the bot never lands";
    // From here previous holds the landing height, no longer the starting height.
    previous = faller.AbsolutePosition().y;
    Step(60);
    EXPECT_NEAR(faller.AbsolutePosition().y, previous, 0.5f) << "it stays on the floor";
    EXPECT_NEAR(faller.AbsolutePosition().y, floor.y, 2.0f) << "on the floor the player stands on";
    EXPECT_NEAR(faller.AbsolutePosition().z, floor.z + 60, 1.0f);
    EXPECT_EQ(hitInTheAir.AbsolutePosition(), frozen) << "a bot hit in the air dies there";
    EXPECT_EQ(hitInTheAir.Tag, 2);
}

TEST_F(GameTest, DeadBotLetsBulletsThrough) {
    Start();
    Step(30);
    const scene::TAffineVector spot = game.main_actor->AbsolutePosition() + scene::TAffineVector(0, 0, 100);
    struct Flight {
        bool passed = false;    // flew beyond the bot while still flying
        bool exploded = false;  // left an explosion
        float explosionZ = 0;
    };
    // Fires one bullet with a press and release around a single step, then follows it until no
    // bullet is left.
    auto fire = [&](TGLDummyCube& bot) {
        Flight flight;
        game.GLFullScreenViewer1MouseDown(true, 0, 0);
        Step();
        game.GLFullScreenViewer1MouseUp(true, 0, 0);
        EXPECT_EQ(game.bullets->Count(), 1);
        StepUntil(
            [&] {
                // The flag is latched while the bullet flies, because its position is gone once it
                // ends.
                for (int i = 0; i < game.bullets->Count(); ++i)
                    flight.passed |= game.bullets->Children(i).AbsolutePosition().z > bot.AbsolutePosition().z + 30;
                return game.bullets->Count() == 0;
            },
            600);
        EXPECT_EQ(game.bullets->Count(), 0) << "the bullet never ended";
        // The explosion has to be read before the wait below, which runs until the list is empty
        // and so leaves nothing over for the next shot.
        if (game.explosions->Count() > 0) {
            flight.exploded = true;
            flight.explosionZ = game.explosions->Children(game.explosions->Count() - 1).AbsolutePosition().z;
        }
        StepUntil([&] { return game.explosions->Count() == 0; }, 600);
        return flight;
    };

    TGLDummyCube& dead = game.CreateBot("grunt", "plasma", spot);
    dead.Tag = 1;
    Step(2);
    // Fatal on failure, as the shot would otherwise be tested against a bot that is not dead yet.
    ASSERT_EQ(dead.Tag, 2);
    const Flight through = fire(dead);
    EXPECT_TRUE(through.passed) << "a dead bot stops no bullet";
    // A bullet that passed may end with or without an explosion; if there is one, it must lie more
    // than 20 beyond the bot.
    if (through.exploded) {
        EXPECT_GT(through.explosionZ, dead.AbsolutePosition().z + 20);
    }
    EXPECT_EQ(dead.Tag, 2);

    // The same shot at a living bot in the same place stops there.
    TGLDummyCube& alive = game.CreateBot("grunt", "plasma", spot);
    Step(30);
    const Flight stopped = fire(alive);
    EXPECT_FALSE(stopped.passed);
    EXPECT_TRUE(stopped.exploded);
    // The shot travels towards larger z, so a smaller z means it burst on the player's side of the
    // bot.
    EXPECT_LT(stopped.explosionZ, alive.AbsolutePosition().z);
    // Nothing sets this Tag by hand: the bullet's hit did, and the steps inside fire carried it on
    // to 2.
    EXPECT_EQ(alive.Tag, 2);
}

}  // namespace
}  // namespace krellshot
