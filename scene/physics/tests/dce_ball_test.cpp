// The ball game's hero on its block floor: gravity −60, a unit ellipsoid of
// friction 1 and recursion depth 5, blocks of 5 with friction 20, the drive
// HeroSpeed × Δt × 500 and jumps (2, 10) and (12, 10).
#include <algorithm>

#include <gtest/gtest.h>

#include "physics_world.h"

namespace scene::physics {
namespace {

using testing::PhysicsWorld;

constexpr double kDt = 0.02;

struct BallWorld : PhysicsWorld {
    PlainOwner& hero = addOwner(glm::vec3(0.0f, 5.0f, 0.0f));
    TGLDCEDynamic& body = addDynamic(hero, glm::vec3(1.0f), 1.0f);
    PlainOwner& monsterHolder = addOwner(glm::vec3(140.0f, 15.0f, 0.0f));

    BallWorld() {
        manager.Gravity = -60.0f;
        body.MaxRecursionDepth = 5;
        // The starting floor: the terrain cube at 0 and runs 1 and 2.
        addBlock(glm::vec3(0.0f));
        for (int k = 1; k <= 2; ++k) addBlock(glm::vec3(-5.0f * k, 0, 0));
        for (int k = 1; k <= 8; ++k) addBlock(glm::vec3(5.0f * k, 0, 0));
        // A wall one block high at the end of the floor.
        addBlock(glm::vec3(40, 5, 0));
        TGLDCEStatic& monster = addStatic(monsterHolder, csEllipsoid, glm::vec3(3.0f), 10.0f);
        (void)monster;
    }

    void addBlock(const glm::vec3& at) { addStatic(addOwner(at), csBox, glm::vec3(5.0f), 20.0f); }

    void drive(float direction, int heroSpeed = 200) {
        body.ApplyAccel(glm::vec3(direction * static_cast<float>(heroSpeed) * static_cast<float>(kDt) * 500.0f, 0, 0));
    }

    float highestRise(int steps) {
        const float y0 = hero.position.y;
        float top = 0.0f;
        for (int i = 0; i < steps; ++i) {
            manager.Step(kDt);
            top = std::max(top, hero.position.y - y0);
        }
        return top;
    }
};

TEST(DceBall, HeroDropsOntoTheStartingFloor) {
    BallWorld w;
    w.run(100, kDt);
    EXPECT_TRUE(w.body.InGround());
    EXPECT_NEAR(w.hero.position.y, 3.5f, 0.05f);                // block top 2.5 plus radius 1
    EXPECT_LT(glm::dot(w.body.Speed(), w.body.Speed()), 0.1f);  // counts as standing
}

TEST(DceBall, DriveRollsTheHeroFrictionStopsItAndTheWallHoldsIt) {
    BallWorld w;
    w.run(100, kDt);
    for (int i = 0; i < 10; ++i) {
        w.drive(1.0f);
        w.manager.Step(kDt);
    }
    // 2000 per step against friction 1 + 20 builds up toward 2000 / 21.
    EXPECT_GT(w.body.Speed().x, 70.0f);
    EXPECT_LT(w.body.Speed().x, 2000.0f / 21.0f);
    const float released = w.hero.position.x;
    w.run(100, kDt);
    EXPECT_EQ(w.body.Speed(), glm::vec3(0.0f));
    EXPECT_GT(w.hero.position.x - released, 2.0f);
    EXPECT_LT(w.hero.position.x - released, 6.0f);

    // Driven on, it meets the block on the floor at x = 40 (face at 37.5).
    for (int i = 0; i < 100; ++i) {
        w.drive(1.0f);
        w.manager.Step(kDt);
    }
    EXPECT_NEAR(w.hero.position.x, 36.5f, 0.01f);
    EXPECT_LE(w.hero.position.x, 36.5f);
    EXPECT_NEAR(w.hero.position.y, 3.5f, 0.05f);
}

TEST(DceBall, JumpHeightsOfTheBallGame) {
    struct Case {
        float height;
        float minRise;
        float maxRise;
    };
    // Rise = height + 10² / (2 · 60).
    for (const Case c : {Case{2.0f, 2.7f, 3.0f}, Case{12.0f, 12.6f, 13.0f}}) {
        BallWorld w;
        w.run(100, kDt);
        w.body.Jump(c.height, 10.0f);
        const float rise = w.highestRise(200);
        EXPECT_GE(rise, c.minRise) << "jump " << c.height;
        EXPECT_LE(rise, c.maxRise) << "jump " << c.height;
        EXPECT_TRUE(w.body.InGround());
    }
}

TEST(DceBall, BallReachesTwelveUnitsWithJumpTwelveTen) {
    BallWorld w;
    w.run(100, kDt);
    const float y0 = w.hero.position.y;
    w.body.Jump(12.0f, 10.0f);
    w.run(60, kDt);  // 1.2 s at 10 per second covers the 12 units
    EXPECT_NEAR(w.hero.position.y - y0, 12.0f, 1e-3f);
    EXPECT_FALSE(w.body.Jumping());
    EXPECT_FLOAT_EQ(w.body.Speed().y, 10.0f);
}

TEST(DceBall, HeroReportsRunningIntoTheMonster) {
    BallWorld w;
    w.hero.position = glm::vec3(130.0f, 15.0f, 0.0f);
    w.body.UseGravity = false;
    int monsterHits = 0;
    w.body.OnCollision = [&](TGLDCEDynamic& sender, PhysicsOwner& hit, const TDCECollision&) {
        EXPECT_EQ(&sender, &w.body);
        if (&hit == &w.monsterHolder) ++monsterHits;
    };
    for (int i = 0; i < 50 && monsterHits == 0; ++i) {
        w.drive(1.0f);
        w.manager.Step(kDt);
    }
    EXPECT_GT(monsterHits, 0);
    EXPECT_LE(w.hero.position.x, 140.0f - 4.0f + 0.01f);  // radii 3 + 1
}

}  // namespace
}  // namespace scene::physics
