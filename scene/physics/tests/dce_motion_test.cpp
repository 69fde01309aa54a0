// The shooter's player body: gravity −200, body friction 1 on a map of
// friction 10, pushes of 2000 (600 crouched) with 5000 more in the air,
// jump (5, 100); an ellipsoid of radii (20, 30, 20).
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "physics_world.h"

namespace scene::physics {
namespace {

using testing::floorMesh;
using testing::PhysicsWorld;

// At this step 100 steps make one second, so the loop counts below read as hundredths of a second.
constexpr double kDt = 0.01;
// The owner's position is the centre of the ellipsoid, so a body resting on the floor at y = 0 has
// its owner at y = 30.
constexpr float kRadiusY = 30.0f;

// Members are initialised in declaration order, and that order matters: the map needs its owner
// and the body needs the actor. The floor spans −2000 to 2000 on x and z, and the actor starts
// half a unit above it.
struct ShooterWorld : PhysicsWorld {
    PlainOwner& mapOwner = addOwner(glm::vec3(0.0f));
    TGLDCEStatic& map = addFreeform(mapOwner, floorMesh(0.0f, 2000.0f, 40), 10.0f);
    PlainOwner& actor = addOwner(glm::vec3(0.0f, kRadiusY + 0.5f, 0.0f));
    TGLDCEDynamic& body = addDynamic(actor, glm::vec3(20, 30, 20), 1.0f);

    ShooterWorld() { manager.Gravity = -200.0f; }

    // Closes the starting gap: falling 0.5 under 200 takes √0.005 ≈ 0.07 s, well inside the 0.5 s
    // run here. A failed ASSERT_TRUE returns only from settle(), so the calling test records the
    // failure and still goes on.
    void settle() {
        run(50, kDt);
        ASSERT_TRUE(body.InGround());
    }
};

TEST(DceMotion, PushedBodySlidesThenStopsByFriction) {
    ShooterWorld w;
    w.settle();
    const float z0 = w.actor.position.z;
    // The push is given again before every step because a step uses it up; a single call would act
    // for one step only.
    for (int i = 0; i < 100; ++i) {
        w.body.ApplyAccel(glm::vec3(0, 0, 2000));
        w.manager.Step(kDt);
    }
    // Push against body and map friction (1 + 10): about 2000 / 11 per second.
    EXPECT_NEAR(w.body.Speed().z, 2000.0f / 11.0f, 15.0f);
    // Speed builds up at a rate of 11 per second, so the first second covers roughly 182 · (1 −
    // 1/11) ≈ 165 units.
    EXPECT_GT(w.actor.position.z - z0, 100.0f);
    EXPECT_TRUE(w.body.InGround());

    const float released = w.actor.position.z;
    w.run(100, kDt);
    // Exponential decay alone would leave about 182 · e^−11 ≈ 0.003 after one second, so this
    // near-exact comparison holds only if the body is really brought to a stop.
    EXPECT_FLOAT_EQ(w.body.Speed().z, 0.0f);
    // Decaying from about 182 at 11 per second covers 182 / 11 ≈ 16.5 units, which lies between
    // the two bounds.
    const float glide = w.actor.position.z - released;
    EXPECT_GT(glide, 10.0f);  // keeps sliding for a while ...
    EXPECT_LT(glide, 25.0f);  // ... and friction stops it
    const float stopped = w.actor.position.z;
    w.run(20, kDt);
    EXPECT_FLOAT_EQ(w.actor.position.z, stopped);
    EXPECT_NEAR(w.actor.position.y, kRadiusY, 0.3f);  // never sank into the map
}

TEST(DceMotion, CrouchedPushIsSlower) {
    ShooterWorld running, crouched;
    running.settle();
    crouched.settle();
    for (int i = 0; i < 100; ++i) {
        running.body.ApplyAccel(glm::vec3(0, 0, 2000));
        crouched.body.ApplyAccel(glm::vec3(0, 0, 600));
        running.manager.Step(kDt);
        crouched.manager.Step(kDt);
    }
    EXPECT_NEAR(crouched.body.Speed().z / running.body.Speed().z, 0.3f, 0.01f);
}

TEST(DceMotion, DroppedFromFiftyLandsAndReportsGround) {
    ShooterWorld w;
    w.actor.position.y = kRadiusY + 50.0f;
    int mapContacts = 0;
    // The moving body's owner comes first and the owner it ran into second; the normal points from
    // the floor towards the body, hence up.
    w.manager.OnCollision = [&](TGLDCEManager&, PhysicsOwner& mover, PhysicsOwner& hit, const TDCECollision& c) {
        EXPECT_EQ(&mover, &w.actor);
        EXPECT_EQ(&hit, &w.mapOwner);
        EXPECT_GT(c.normal.y, 0.99f);
        ++mapContacts;
    };
    // Free fall of 50 under 200 takes √0.5 ≈ 0.707 s.
    w.run(65, kDt);
    // After 0.65 s the body has fallen ½ · 200 · 0.65² ≈ 42 of the 50 units, so no contact may be
    // reported yet. The next 15 steps take it past the landing time.
    EXPECT_FALSE(w.body.InGround());
    EXPECT_EQ(mapContacts, 0);
    w.run(15, kDt);
    EXPECT_TRUE(w.body.InGround());
    EXPECT_GT(mapContacts, 0);
    EXPECT_NEAR(w.actor.position.y, kRadiusY, 0.3f);
    EXPECT_NEAR(glm::length(w.body.Speed()), 0.0f, 1e-3f);
}

TEST(DceMotion, JumpRisesItsHeightThenKeepsItsSpeedUnderGravity) {
    ShooterWorld w;
    w.settle();
    // Measured after settling, because the resting height is only near 30, not exactly 30.
    const float y0 = w.actor.position.y;
    w.body.Jump(5.0f, 100.0f);
    // The jump takes hold in the call itself: the body counts as jumping and off the ground before
    // any step has run.
    ASSERT_TRUE(w.body.Jumping());
    EXPECT_FALSE(w.body.InGround());

    // 5 units at 100 per second: five steps of 1 unit, gravity off.
    for (int i = 1; i <= 5; ++i) {
        w.manager.Step(kDt);
        EXPECT_NEAR(w.actor.position.y - y0, static_cast<float>(i), 1e-3f) << "step " << i;
    }
    EXPECT_FALSE(w.body.Jumping());
    EXPECT_FLOAT_EQ(w.body.Speed().y, 100.0f);

    // Then it flies on with that speed under gravity −200: 25 more units.
    float top = 0.0f;
    // The rise is 100² / (2 · 200) = 25 units on top of the first 5. Going up takes 0.5 s and
    // falling 30 units √0.3 ≈ 0.55 s, so 1.5 s is enough to land again.
    for (int i = 0; i < 150; ++i) {
        w.manager.Step(kDt);
        top = std::max(top, w.actor.position.y - y0);
    }
    EXPECT_NEAR(top, 30.0f, 1.0f);
    EXPECT_TRUE(w.body.InGround());
    EXPECT_NEAR(w.actor.position.y, y0, 0.3f);
}

TEST(DceMotion, NoJumpInTheAirNorDuringAJump) {
    ShooterWorld falling, twin;
    // The twin falls the same way without asking for a jump, so equal heights at the end show that
    // the refused jump left no trace in the motion.
    falling.actor.position.y = twin.actor.position.y = 200.0f;
    falling.run(5, kDt);
    twin.run(5, kDt);
    falling.body.Jump(5.0f, 100.0f);
    EXPECT_FALSE(falling.body.Jumping());
    falling.run(5, kDt);
    twin.run(5, kDt);
    EXPECT_FLOAT_EQ(falling.actor.position.y, twin.actor.position.y);

    ShooterWorld w;
    w.settle();
    const float y0 = w.actor.position.y;
    w.body.Jump(5.0f, 100.0f);
    w.run(3, kDt);
    w.body.Jump(50.0f, 100.0f);  // ignored: the first jump is still rising
    // Three steps and these two make up the five of the first jump. Had the second call taken
    // over, the body would still be rising towards 50 units.
    w.run(2, kDt);
    EXPECT_FALSE(w.body.Jumping());
    EXPECT_NEAR(w.actor.position.y - y0, 5.0f, 1e-3f);
}

TEST(DceMotion, OnlyAHundredthOfThePushActsInTheAir) {
    ShooterWorld air, ground;
    air.actor.position.y = 500.0f;
    ground.settle();
    air.run(1, kDt);
    ASSERT_FALSE(air.body.InGround());

    air.body.ApplyAccel(glm::vec3(0, 0, 2000 + 5000));
    ground.body.ApplyAccel(glm::vec3(0, 0, 2000));
    air.manager.Step(kDt);
    ground.manager.Step(kDt);
    const float dt = static_cast<float>(kDt);
    // In the air only the body's own friction damps the push: 7000 · 0.01 · 0.01 · e^−0.01 ≈
    // 0.693. On the ground the map's friction is added: 2000 · 0.01 · e^−0.11 ≈ 17.9.
    EXPECT_NEAR(air.body.Speed().z, 7000.0f * 0.01f * dt * std::exp(-1.0f * dt), 1e-3f);
    EXPECT_NEAR(ground.body.Speed().z, 2000.0f * dt * std::exp(-11.0f * dt), 1e-2f);
    // The acceleration is spent by the step that used it.
    EXPECT_EQ(air.body.PendingAccel(), glm::vec3(0.0f));
    const float before = air.body.Speed().z;
    air.manager.Step(kDt);
    EXPECT_LT(air.body.Speed().z, before);
}

TEST(DceMotion, WallStopsTheBodyAndItSlidesAlong) {
    ShooterWorld w;
    // A box's size is its full extent: 10 deep about z = 105 puts the near face at 100, and 200
    // high about y = 100 stands it on the floor.
    PlainOwner& wallOwner = w.addOwner(glm::vec3(0.0f, 100.0f, 105.0f));
    TGLDCEStatic& wall = w.addStatic(wallOwner, csBox, glm::vec3(400, 200, 10), 10.0f);
    (void)wall;
    w.settle();
    // Straight at the wall (its face at z = 100): stops 20 units before it.
    for (int i = 0; i < 150; ++i) {
        w.body.ApplyAccel(glm::vec3(0, 0, 2000));
        w.manager.Step(kDt);
    }
    EXPECT_NEAR(w.actor.position.z, 80.0f, 0.5f);
    // The check above tolerates an error either way; this one does not, as the body may never end
    // up past the contact position.
    EXPECT_LE(w.actor.position.z, 80.0f);
    EXPECT_NEAR(w.body.Speed().z, 0.0f, 1.0f);

    // Pushed along and into it: slides sideways, still held by it.
    const float x0 = w.actor.position.x;
    for (int i = 0; i < 100; ++i) {
        w.body.ApplyAccel(glm::vec3(2000, 0, 2000));
        w.manager.Step(kDt);
    }
    EXPECT_GT(w.actor.position.x - x0, 100.0f);
    EXPECT_LE(w.actor.position.z, 80.0f);
    EXPECT_GT(w.actor.position.z, 79.0f);
    EXPECT_NEAR(w.actor.position.y, kRadiusY, 0.3f);
}

TEST(DceMotion, InactiveBodyNeitherMovesNorIsHit) {
    ShooterWorld w;
    PlainOwner& ghostOwner = w.addOwner(glm::vec3(0.0f, 200.0f, 0.0f));
    TGLDCEDynamic& ghost = w.addDynamic(ghostOwner, glm::vec3(20, 30, 20));
    ghost.Active = false;
    ghost.ApplyAccel(glm::vec3(0, 0, 5000));
    w.actor.position.y = 300.0f;  // falls straight through where the ghost stands
    // A fall of 270 units takes √2.7 ≈ 1.64 s, so 2.5 s is enough to reach the floor.
    w.run(250, kDt);
    EXPECT_EQ(ghostOwner.position, glm::vec3(0.0f, 200.0f, 0.0f));
    EXPECT_TRUE(w.body.InGround());
    EXPECT_NEAR(w.actor.position.y, kRadiusY, 0.3f);

    ghost.Active = true;  // the same fall now lands on it
    w.actor.position.y = 300.0f;
    // Without gravity the ghost hangs at y = 200, and the faller comes to rest with its centre 30
    // + 30 = 60 above it.
    ghost.UseGravity = false;
    w.run(250, kDt);
    EXPECT_NEAR(w.actor.position.y, 200.0f + 60.0f, 0.5f);
}

TEST(DceMotion, AutomaticSteppingMovesOnlyWithoutManualStep) {
    ShooterWorld w;
    w.actor.position.y = 100.0f;
    w.manager.ManualStep = true;
    // DoProgress() moves the body by itself only while ManualStep is off; with it on, movement is
    // left to the manager's Step().
    w.body.DoProgress(kDt);
    EXPECT_FLOAT_EQ(w.actor.position.y, 100.0f);
    w.manager.ManualStep = false;
    w.body.DoProgress(kDt);
    EXPECT_LT(w.actor.position.y, 100.0f);
}

}  // namespace
}  // namespace scene::physics
