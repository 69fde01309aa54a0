// The weapons with the game's real models and map: bullets, their smoke,
// collisions, explosions and the aim.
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

// Bullets fired in the last step. A bullet turns in every step of its flight,
// from the step after the one that fired it, so one still at the muzzle
// sprite's turn was just fired. (The pool hands a spent bullet back as the
// next one: a bullet's address does not tell a new shot.)
int ShotsInTheLastStep(TDataModule1& game) {
    int shots = 0;
    // Each child of bullets has to be a TGLSprite, as the cast to a reference throws std::bad_cast
    // on any other object. The rotations are compared exactly, which works only while a new bullet
    // takes over the muzzle sprite's turn unchanged.
    for (int b = 0; b < game.bullets->Count(); ++b)
        if (dynamic_cast<TGLSprite&>(game.bullets->Children(b)).Rotation == game.main_flash->Rotation) ++shots;
    return shots;
}

// Holds the button for 180 steps of 1/60 s and adds up the shots seen after each one. The torso
// must stay in its attack state all that time although only one bullet leaves, and only the
// release brings it back to standing and lets the next press fire.
TEST_F(GameTest, OneShotPerPress) {
    Start();
    Step(10);
    game.GLFullScreenViewer1MouseDown(true, 0, 0);
    int shots = 0;
    bool spent = false;
    for (int i = 0; i < 180; ++i) {  // held three seconds: the first bullet is spent long before
        Step();
        shots += ShotsInTheLastStep(game);
        EXPECT_LE(game.bullets->Count(), 1);
        // The first bullet has to disappear while the button is still down. Otherwise the limit of
        // one bullet could by itself explain why no second shot came.
        spent = spent || game.bullets->Count() == 0;
        EXPECT_EQ(game.TorsoState, tsAttack);
    }
    EXPECT_TRUE(spent) << "the first bullet was never spent: a second shot could not be told";
    EXPECT_EQ(shots, 1) << "shots fired over one held press";
    EXPECT_EQ(game.main_torso->CurrentAnimation(), "TORSO_ATTACK");
    game.GLFullScreenViewer1MouseUp(true, 0, 0);
    Step();
    EXPECT_EQ(ShotsInTheLastStep(game), 0);
    EXPECT_EQ(game.TorsoState, tsStand);
    EXPECT_EQ(game.main_torso->CurrentAnimation(), "TORSO_STAND");
    game.GLFullScreenViewer1MouseDown(true, 0, 0);
    Step();
    EXPECT_EQ(ShotsInTheLastStep(game), 1) << "the next press fires";
    // This also checks what ShotsInTheLastStep relies on: if a flying bullet kept the muzzle's
    // turn, the helper would count the same bullet again in each step.
    Step();
    EXPECT_EQ(ShotsInTheLastStep(game), 0) << "a bullet in flight turns";
}

// The start position is copied after the firing step and compared five steps later. The count is
// asserted again before Children(0) is read, because a bullet that was spent on the way would
// leave no child there.
TEST_F(GameTest, BulletLeavesTheMuzzleAndFliesAlongTheBarrel) {
    Start();
    Step(10);
    game.GLFullScreenViewer1MouseDown(true, 0, 0);
    Step();
    ASSERT_EQ(game.bullets->Count(), 1);
    auto& bullet = dynamic_cast<TGLSprite&>(game.bullets->Children(0));
    EXPECT_TRUE(bullet.Visible);
    EXPECT_EQ(bullet.Material.LibMaterialName, "rocketl_flash");
    const scene::TAffineVector first = bullet.AbsolutePosition();
    Step(5);
    ASSERT_EQ(game.bullets->Count(), 1);
    EXPECT_GT(game.bullets->Children(0).AbsolutePosition().z, first.z);  // forward, towards +z
}

// Follows the smoke from the effect's settings on a fresh bullet, through the trail it lays, to
// the last particle fading after the bullet is gone. The manager must hold no particles at the
// start, since the later counts are taken as this bullet's alone.
TEST_F(GameTest, BulletTrailsSmokeThatOutlivesIt) {
    Start();
    Step(10);
    ASSERT_TRUE(game.GLPerlinPFXManager1.Particles().empty());
    game.GLFullScreenViewer1MouseDown(true, 0, 0);
    Step();
    ASSERT_EQ(game.bullets->Count(), 1);
    auto* smoke = game.bullets->Children(0).FindEffect<scene::effects::TGLSourcePFXEffect>();
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->Manager(), &game.GLPerlinPFXManager1);
    EXPECT_DOUBLE_EQ(smoke->ParticleInterval, 0.01);  // high quality
    EXPECT_EQ(smoke->VelocityMode, scene::effects::svmRelative);
    EXPECT_EQ(smoke->DispersionMode, scene::effects::sdmIsotropic);
    EXPECT_EQ(smoke->PositionMode, scene::effects::spmRelative);
    EXPECT_TRUE(smoke->DisabledIfOwnerInvisible);
    EXPECT_FALSE(game.DefaultSmokeSource->Manager());  // the template emits nothing

    const float rotation = game.GLPerlinPFXManager1.Rotation;
    // About ten particles are due in this time; the limit of 8 leaves room for rounding at the
    // step borders. The manager's Rotation grows by 50 a second, so by 5 over these six steps.
    Step(6);  // 0.1 s at 0.01 s per particle
    const std::size_t trail = game.GLPerlinPFXManager1.Particles().size();
    EXPECT_GE(trail, 8u);
    EXPECT_NEAR(game.GLPerlinPFXManager1.Rotation - rotation, 50.0f * 6 / 60, 1e-3f);

    // A freed bullet stops emitting; its smoke lives out its second.
    game.GLFullScreenViewer1MouseUp(true, 0, 0);
    // Tag 1 marks the bullet as having hit something, and its progress handler removes it in the
    // next step.
    dynamic_cast<TGLSprite&>(game.bullets->Children(0)).Tag = 1;
    Step();
    ASSERT_EQ(game.bullets->Count(), 0);
    const std::size_t left = game.GLPerlinPFXManager1.Particles().size();
    EXPECT_GT(left, 0u);
    // Three steps are 0.05 s, in which a source still running would add about five particles. The
    // oldest smoke is far younger than a second here, so expiry could not hide such a growth.
    Step(3);
    EXPECT_LE(game.GLPerlinPFXManager1.Particles().size(), left);
    // Seventy steps are about 1.17 s, longer than a particle lives, so the last one emitted must
    // be gone too.
    Step(70);
    EXPECT_TRUE(game.GLPerlinPFXManager1.Particles().empty());
}

// Starts the game from a config text with Quality=0. An interval of 0.03 s instead of the 0.01 s
// of high quality gives a third of the particles, and the smoke texture settings are checked along
// with it.
TEST_F(GameTest, LowQualitySmokesLess) {
    const std::string config = "[Main]\nQuality=0\n";
    Start(&config);
    EXPECT_DOUBLE_EQ(game.DefaultSmokeSource->ParticleInterval, 0.03);
    EXPECT_EQ(game.GLPerlinPFXManager1.SpritesPerTexture, scene::effects::sptOne);
    EXPECT_EQ(game.GLPerlinPFXManager1.TexMapSize, 3);
    EXPECT_EQ(game.GLPerlinPFXManager1.Smoothness, 1);
}

// Calls the bullet's progress handler directly, without stepping the game, so that just one cause
// of removal acts at a time: first distance, then a hit mark. Only the hit may leave an explosion.
TEST_F(GameTest, OutOfRangeBulletVanishesWithoutExplosion) {
    Start();
    TGLSprite& bullet = game.FireBullet();
    // The bullet is placed 400 units from the actor, which is beyond its range, while its Tag is
    // still unset. The handler removes it, so the reference must not be used afterwards.
    bullet.SetAbsolutePosition(game.main_actor->AbsolutePosition() + scene::TAffineVector(0, 0, 400));
    game.main_flashProgress(bullet, 0.01, 0.01);
    EXPECT_EQ(game.bullets->Count(), 0);
    EXPECT_EQ(game.explosions->Count(), 0);

    TGLSprite& hit = game.FireBullet();
    hit.Tag = 1;
    game.main_flashProgress(hit, 0.01, 0.02);
    EXPECT_EQ(game.bullets->Count(), 0);
    ASSERT_EQ(game.explosions->Count(), 1);
    auto& explosion = dynamic_cast<scene::TGLAnimatedSprite&>(game.explosions->Children(0));
    EXPECT_EQ(explosion.Rotation, -90);
    EXPECT_EQ(explosion.AnimationMode, scene::samPlayOnce);
    EXPECT_EQ(explosion.Scale, scene::TAffineVector(4));
}

// Calls the collision handler with pairs of bare objects and checks the marks it leaves. A sprite
// is marked whatever it meets, a dummy cube only when it meets a sprite, and a free form in none
// of the cases. Two pairs are also given in reverse, since the handler may get the objects in
// either order.
TEST_F(GameTest, CollisionMarks) {
    Start();
    struct Case {
        const char* name;
        int first, second;  // 0 sprite, 1 dummy cube, 2 free form
        int firstTag, secondTag;
    };
    const Case cases[] = {
        {"bullet hits map", 0, 2, 1, 0},    {"map reported second", 2, 0, 0, 1},
        {"bullet hits bot", 0, 1, 1, 1},    {"bot walks into bullet", 1, 0, 1, 1},
        {"bullet hits bullet", 0, 0, 1, 1}, {"bot hits bot", 1, 1, 0, 0},
        {"bot on map", 1, 2, 0, 0},
    };
    for (const Case& c : cases) {
        // The return type is spelled out because the three branches create different classes;
        // without it the compiler could not deduce one common type.
        auto make = [&](int kind) -> TGLBaseSceneObject& {
            if (kind == 0) return game.bullets->AddNewChild<TGLSprite>();
            if (kind == 1) return game.bots->AddNewChild<TGLDummyCube>();
            return game.bots->AddNewChild<scene::TGLFreeForm>();
        };
        TGLBaseSceneObject& a = make(c.first);
        TGLBaseSceneObject& b = make(c.second);
        game.GLDCEManager2Collision(a, b);
        EXPECT_EQ(a.Tag, c.firstTag) << c.name;
        EXPECT_EQ(b.Tag, c.secondTag) << c.name;
        // Both objects are freed after the checks, so each case starts with new ones and none of
        // them gathers under bullets or bots.
        a.Free();
        b.Free();
    }
}

// Pins which explosions go in one pass. The expected lists are those of a walk by rising index
// that moves on after each removal: e1 goes at index 0, e2 slides into its place, index 1 is now
// e3, which goes too, and e2 waits for the second pass. Only e4 is still playing, so it stays. A
// walk from the end would give other lists.
TEST_F(GameTest, ExplosionsRemovalOrder) {
    Start();
    const scene::TSpriteAnimationMode modes[] = {scene::samNone, scene::samNone, scene::samNone, scene::samPlayOnce};
    for (int i = 0; i < 4; ++i) {
        auto& explosion = game.explosions->AddNewChild<scene::TGLAnimatedSprite>();
        explosion.Name = "e" + std::to_string(i + 1);
        explosion.AnimationMode = modes[i];
    }
    // Each name is followed by a space, hence the space at the end of the expected strings.
    auto names = [&] {
        std::string list;
        for (int i = 0; i < game.explosions->Count(); ++i) list += game.explosions->Children(i).Name + " ";
        return list;
    };
    game.explosionsProgress(*game.explosions, 0.01, 0.01);
    EXPECT_EQ(names(), "e2 e4 ");
    game.explosionsProgress(*game.explosions, 0.01, 0.02);
    EXPECT_EQ(names(), "e4 ");
}

// Plays one explosion from its creation to its removal and compares every frame, turn and time
// with the sprite sheet's settings. Zero times are passed to the handler so that the explosion
// appears before any time has run, at frame 0 and -90 degrees.
TEST_F(GameTest, ExplosionShowsSixtyFiveFramesTurningOneDegreeEach) {
    Start();
    TGLSprite& bullet = game.FireBullet();
    bullet.Tag = 1;
    game.main_flashProgress(bullet, 0.0, 0.0);
    ASSERT_EQ(game.explosions->Count(), 1);
    auto& explosion = dynamic_cast<scene::TGLAnimatedSprite&>(game.explosions->Children(0));
    ASSERT_EQ(explosion.Animations.size(), 1u);
    const scene::TSpriteAnimation& sheet = explosion.Animations[0];
    EXPECT_EQ(sheet.StartFrame, 0);
    EXPECT_EQ(sheet.EndFrame, 64);
    EXPECT_EQ(sheet.FrameWidth, 128);
    EXPECT_EQ(sheet.FrameHeight, 128);
    EXPECT_EQ(sheet.LibMaterialName, "boom");
    EXPECT_EQ(explosion.MaterialLibrary, &game.GLMaterialLibrary1);
    EXPECT_EQ(explosion.Interval(), 33);  // 30 frames a second
    EXPECT_EQ(explosion.CurrentFrame(), 0);
    EXPECT_EQ(explosion.Rotation, -90);

    // Watch every frame change and the end through the game's own handlers.
    std::vector<int> frames, rotations;
    int endFrame = -1, endRotation = 0;
    double endTime = -1;
    const double startTime = game.GLCadencer1.CurrentTime();
    // The game's own handler is copied into the capture before the member is overwritten, and it
    // runs first. The rotation is therefore recorded after the turn for that frame: frame 1 goes
    // with -89, frame 64 with -26.
    explosion.OnFrameChanged = [&, handler = explosion.OnFrameChanged](scene::TGLAnimatedSprite& sprite) {
        handler(sprite);
        frames.push_back(sprite.CurrentFrame());
        rotations.push_back(sprite.Rotation);
    };
    // The sprite is still read after the game's handler returns, so that handler must not free it;
    // the removal is seen later, when the explosions' count drops to 0.
    explosion.OnEndFrameReached = [&, handler = explosion.OnEndFrameReached](scene::TGLAnimatedSprite& sprite) {
        handler(sprite);
        endFrame = sprite.CurrentFrame();
        endRotation = sprite.Rotation;
        endTime = game.GLCadencer1.CurrentTime();
    };
    ASSERT_TRUE(StepUntil([&] { return game.explosions->Count() == 0; }, 600)) << "the explosion is never removed";

    // Frames 0 .. 64: sixty-four changes, each one degree further round.
    ASSERT_EQ(frames.size(), 64u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i], static_cast<int>(i) + 1);
        EXPECT_EQ(rotations[i], -90 + static_cast<int>(i) + 1);
    }
    EXPECT_EQ(endFrame, 64);
    EXPECT_EQ(endRotation, -26);
    // The end comes one frame interval after the last frame was shown: 65 intervals.
    EXPECT_GE(endTime - startTime, 65 * 0.033 - 1e-6);
    // 65 intervals of 0.033 s are 2.145 s. The end is noticed only when a step runs, so it may
    // come up to one step of 1/60 s later, but not earlier.
    EXPECT_LE(endTime - startTime, 65 * 0.033 + 1.0 / 60.0 + 1e-6);
}

// Fires with the aim at -40, 0 and 40 and compares three things: the muzzle's height, the slope of
// the barrel and the bullet's rise. Checking all three shows that the pose, the bullet's direction
// and its flight follow the same aim.
TEST_F(GameTest, AimingUpRaisesTheMuzzleAndTheShot) {
    Start();
    Step(30);
    struct Shot {
        float muzzleY;
        float barrelY;  // height gained per unit along the barrel
        float climb;    // the bullet's rise over a few steps
    };
    auto shoot = [&](float aim) {
        // The aim is handed over in the TagFloat of main_legs, and the progress handler turns it
        // into the pose. Zero times keep the animation from moving on between the shots, so the
        // aim is what differs.
        game.main_legs->TagFloat = aim;
        game.main_legsProgress(*game.main_legs, 0.0, 0.0);
        game.main_legsProgress(*game.main_legs, 0.0, 0.0);  // set afresh: no second turn
        Shot shot{game.main_flash->AbsolutePosition().y, 0, 0};
        TGLSprite& bullet = game.FireBullet();
        // Column 0 of the matrix is the bullet's own x axis in world space, which lies along the
        // barrel. Its y part is near 0 for a level shot; a pure 40 degree tilt would give about
        // 0.64, so the limit of 0.4 leaves room for the model's pose.
        shot.barrelY = glm::vec3(bullet.AbsoluteMatrix()[0]).y;
        const float start = bullet.AbsolutePosition().y;
        // The rise is taken over one call of the bullet's handler and one step of the collision
        // manager, both of 1/60 s.
        game.main_flashProgress(bullet, 1.0 / 60.0, 0.0);
        game.GLDCEManager2.Step(1.0 / 60.0);
        shot.climb = bullet.AbsolutePosition().y - start;
        // Freed by hand, because no game step runs here that could retire the bullet before the
        // next shot.
        bullet.Free();
        return shot;
    };
    const Shot down = shoot(-40), level = shoot(0), up = shoot(40);
    EXPECT_LT(down.muzzleY, level.muzzleY);
    EXPECT_LT(level.muzzleY, up.muzzleY);
    EXPECT_LT(down.barrelY, -0.4f);
    EXPECT_NEAR(level.barrelY, 0.0f, 0.2f);
    EXPECT_GT(up.barrelY, 0.4f);
    EXPECT_LT(down.climb, 0.0f);
    EXPECT_GT(up.climb, 0.0f);
}

}  // namespace
}  // namespace krellshot
