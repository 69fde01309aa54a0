// Layers, solidity, bounce, scales and statics that move: the rules around
// the motion contract.
#include <cmath>

#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include "physics_world.h"

namespace scene::physics {
namespace {

using testing::floorMesh;
using testing::PhysicsWorld;

constexpr double kDt = 0.01;

// A body falling from y = 100 onto a box whose top is at y = 50.
struct DropOntoBox : PhysicsWorld {
    // 50 high about y = 25 puts the top at 50; with a radius of 10 the body rests on it at y = 60.
    PlainOwner& boxOwner = addOwner(glm::vec3(0, 25, 0));
    TGLDCEStatic& box = addStatic(boxOwner, csBox, glm::vec3(200, 50, 200), 10.0f);
    PlainOwner& actor = addOwner(glm::vec3(0, 100, 0));
    TGLDCEDynamic& body = addDynamic(actor, glm::vec3(10.0f));

    DropOntoBox() { manager.Gravity = -200.0f; }
    // There is no floor underneath: a body that is not held falls ½ · 200 · 2² = 400 units in
    // these 2 s, to about y = −300, so any height above 50 means the box carried it. Each call
    // steps the world further, so a test calls it once per world.
    bool landsOnBox() {
        run(200, kDt);
        return actor.position.y > 50.0f;
    }
};

TEST(DceRules, StandardLayerRule) {
    struct Case {
        int bodyLayer;
        int boxLayer;
        bool meet;
    };
    // Layer 0 meets every layer tried, whichever side has it; two non-zero layers meet only when
    // they are equal. Each case gets a new world, since the fall uses it up.
    for (const Case c : {Case{0, 0, true}, Case{0, 3, true}, Case{3, 0, true}, Case{2, 2, true}, Case{1, 2, false}}) {
        DropOntoBox w;
        w.body.Layer = c.bodyLayer;
        w.box.Layer = c.boxLayer;
        EXPECT_EQ(w.landsOnBox(), c.meet) << c.bodyLayer << " on " << c.boxLayer;
    }
}

TEST(DceRules, BodyThatIsNotSolidIsReportedButPassedThrough) {
    DropOntoBox w;
    w.box.Solid = false;
    int reports = 0;
    // The static is the sender and the hit owner is the body that came in. The count may exceed
    // one, because the body can be in contact during several steps while it passes through.
    w.box.OnCollision = [&](TGLDCEStatic& sender, PhysicsOwner& hit, const TDCECollision&) {
        EXPECT_EQ(&sender, &w.box);
        EXPECT_EQ(&hit, &w.actor);
        ++reports;
    };
    EXPECT_FALSE(w.landsOnBox());
    EXPECT_GT(reports, 0);
}

TEST(DceRules, StaticHearsTheBodyThatRunsIntoIt) {
    DropOntoBox w;
    std::vector<PhysicsOwner*> heard;
    w.box.OnCollision = [&](TGLDCEStatic&, PhysicsOwner& hit, const TDCECollision& c) {
        heard.push_back(&hit);
        EXPECT_NEAR(c.point.y, 50.0f, 0.01f);
        EXPECT_NEAR(c.normal.y, 1.0f, 1e-4f);
    };
    EXPECT_TRUE(w.landsOnBox());
    // Asserted, not just expected: front() on an empty vector would be undefined.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), &w.actor);
}

TEST(DceRules, BounceKeepsItsShareOfTheSpeedIntoTheSurface) {
    for (const float factor : {0.0f, 0.5f, 1.0f}) {
        DropOntoBox w;
        w.body.UseGravity = false;
        w.body.SlideOrBounce = csbBounce;
        w.body.BounceFactor = factor;
        w.body.Friction = 0.0f;
        // The centre has 40 units to go from 100 to 60, so contact comes after 0.4 s. With gravity
        // and body friction off, what the bounce leaves is still there at the end of the second.
        w.body.SetSpeed(glm::vec3(30, -100, 0));
        w.run(100, kDt);
        EXPECT_NEAR(w.body.Speed().y, 100.0f * factor, 1e-3f) << factor;
        // Bounced off, it flies on; with nothing kept it slides on the box,
        // whose friction takes the rest.
        if (factor > 0.0f) {
            EXPECT_GT(w.body.Speed().x, 25.0f) << factor;
        } else {
            // The box's friction of 10 acts for the remaining 0.6 s: 30 · e^−6 ≈ 0.07.
            EXPECT_LT(w.body.Speed().x, 1.0f);
        }
        EXPECT_GE(w.actor.position.y, 60.0f - 0.01f);
    }
}

TEST(DceRules, MovementAndWorldScales) {
    struct Case {
        float worldScale;
        float movimentScale;
        float fallAfterOneStep;  // from rest: g · s_w · dt² · s_m
    };
    // Worked out from 200 · 0.01² = 0.02: doubling the world scale gives 0.04, a movement scale of
    // 3 gives 0.06, and 0 holds the body still.
    for (const Case c : {Case{1, 1, 0.02f}, Case{2, 1, 0.04f}, Case{1, 3, 0.06f}, Case{1, 0, 0.0f}}) {
        PhysicsWorld w;
        w.manager.Gravity = -200.0f;
        w.manager.WorldScale = c.worldScale;
        w.manager.MovimentScale = c.movimentScale;
        PlainOwner& actor = w.addOwner(glm::vec3(0, 100, 0));
        w.addDynamic(actor, glm::vec3(1.0f));
        w.run(1, kDt);
        // Near 100 a float resolves steps of about 0.000008, so the difference is still exact
        // enough for this tolerance.
        EXPECT_NEAR(100.0f - actor.position.y, c.fallAfterOneStep, 1e-4f);
    }
}

TEST(DceRules, FreeformFollowsItsOwner) {
    PhysicsWorld w;
    w.manager.Gravity = -200.0f;
    PlainOwner& mapOwner = w.addOwner(glm::vec3(0.0f));
    w.addFreeform(mapOwner, floorMesh(0.0f, 500.0f, 8), 10.0f);
    PlainOwner& actor = w.addOwner(glm::vec3(0, 10, 0));
    TGLDCEDynamic& body = w.addDynamic(actor, glm::vec3(5.0f));
    w.run(100, kDt);
    EXPECT_NEAR(actor.position.y, 5.0f, 0.05f);
    // Only the owner is moved and the mesh is not set again, so the triangles have to be placed by
    // the owner's current transform.
    mapOwner.position.y = -20.0f;  // the map moves down: the body falls after it
    w.run(100, kDt);
    EXPECT_TRUE(body.InGround());
    EXPECT_NEAR(actor.position.y, -15.0f, 0.05f);
    mapOwner.scale = glm::vec3(0, 1, 1);  // squeezed into a line: blocks nothing
    w.run(100, kDt);
    EXPECT_LT(actor.position.y, -30.0f);
}

TEST(DceRules, NoJumpFromGroundSteeperThanSixtyDegrees) {
    for (const float degrees : {30.0f, 70.0f}) {
        PhysicsWorld w;
        w.manager.Gravity = -200.0f;
        PlainOwner& rampOwner = w.addOwner(glm::vec3(0.0f));
        const float angle = glm::radians(degrees);
        // glm takes columns, so this turns about z: the box's up axis becomes (−sin, cos, 0). Its
        // y is cos(angle), which is why the acos of the ground normal's y below gives the angle
        // back.
        rampOwner.rotation = glm::mat3(glm::vec3(std::cos(angle), std::sin(angle), 0),
                                       glm::vec3(-std::sin(angle), std::cos(angle), 0), glm::vec3(0, 0, 1));
        w.addStatic(rampOwner, csBox, glm::vec3(400, 2, 400), 10.0f);
        // Half the box's thickness plus the radius is 1 + 5 = 6 along the ramp's own up axis; 0.01
        // is left as a gap.
        PlainOwner& actor = w.addOwner(rampOwner.rotation * glm::vec3(0, 6.01f, 0));
        TGLDCEDynamic& body = w.addDynamic(actor, glm::vec3(5.0f));
        body.Friction = 1.0f;
        w.run(1, kDt);
        // Must hold before the jump is tried: in the air it would be refused whatever the slope.
        ASSERT_TRUE(body.InGround()) << degrees;
        EXPECT_NEAR(glm::degrees(std::acos(body.GroundNormal().y)), degrees, 0.5f);
        body.Jump(5.0f, 100.0f);
        EXPECT_EQ(body.Jumping(), degrees < 60.0f) << degrees;
    }
}

}  // namespace
}  // namespace scene::physics
