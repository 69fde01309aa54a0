// The bounding-volume collision manager: the ball game's hero cube and gems.
#include <vector>

#include <gtest/gtest.h>

#include "scene/physics/collision_manager.h"
#include "scene/physics/physics_owner.h"

namespace scene::physics {
namespace {

struct Pair {
    PhysicsOwner* first;
    PhysicsOwner* second;
};

// A cube and a point under one manager. The manager is declared first, so it is destroyed last and
// outlives the members registered with it.
struct GemWorld {
    TCollisionManager manager;
    PlainOwner heroHolder{glm::vec3(0.0f, 5.0f, 0.0f)};  // cube size 1
    PlainOwner gem{glm::vec3(100.0f)};
    TGLBCollision hero{heroHolder};
    TGLBCollision gemMember{gem};
    std::vector<Pair> pairs;

    GemWorld() {
        hero.BoundingMode = cbmCube;
        gemMember.BoundingMode = cbmPoint;
        // The hero joins before the gem, and the tests expect it as the first owner of a reported
        // pair.
        hero.SetManager(&manager);
        gemMember.SetManager(&manager);
        manager.OnCollision = [this](TCollisionManager&, PhysicsOwner& a, PhysicsOwner& b) {
            pairs.push_back({&a, &b});
        };
    }

    bool touches(const glm::vec3& at) {
        gem.position = at;
        // Drops the reports of earlier calls, so the answer covers this pass alone.
        pairs.clear();
        manager.CheckCollisions();
        return !pairs.empty();
    }
};

TEST(CollisionManager, PointInsideTheCubeIsReportedOutsideIsNot) {
    struct Case {
        glm::vec3 offset;
        bool touches;
    };
    // The cube reaches 0.5 from its centre: exactly 0.5 still touches, while 0.51 does not.
    const Case cases[] = {
        {{0, 0, 0}, true},     {{0.4f, 0.4f, -0.4f}, true}, {{0.5f, 0, 0}, true},
        {{0.6f, 0, 0}, false}, {{0, -0.51f, 0}, false},     {{0, 0, 3}, false},
    };
    GemWorld w;
    for (const Case& c : cases) {
        EXPECT_EQ(w.touches(w.heroHolder.position + c.offset), c.touches)
            << c.offset.x << " " << c.offset.y << " " << c.offset.z;
    }
    ASSERT_TRUE(w.touches(w.heroHolder.position));
    EXPECT_EQ(w.pairs.size(), 1u);
    EXPECT_EQ(w.pairs[0].first, &w.heroHolder);  // joined first
    EXPECT_EQ(w.pairs[0].second, &w.gem);
}

TEST(CollisionManager, CubeFollowsTheOwnersTurnAndScale) {
    GemWorld w;
    const float c = 0.70710678f;
    // A 45° turn about y, given as columns. A point 0.65 along world x lies at about 0.46 on both
    // local x and z, so it is inside although an unturned cube would miss it. The point (0.45, 0,
    // 0.45) lies at 0.64 on local z, so it is outside although an unturned cube would hold it.
    w.heroHolder.rotation = glm::mat3(glm::vec3(c, 0, -c), glm::vec3(0, 1, 0), glm::vec3(c, 0, c));
    EXPECT_TRUE(w.touches(w.heroHolder.position + glm::vec3(0.65f, 0, 0)));  // along the diagonal
    EXPECT_FALSE(w.touches(w.heroHolder.position + glm::vec3(0.45f, 0, 0.45f)));
    w.heroHolder.rotation = glm::mat3(1.0f);
    w.heroHolder.scale = glm::vec3(1.5f);
    // Scale 1.5 moves the face from 0.5 to 0.75, so 0.7 is now inside.
    EXPECT_TRUE(w.touches(w.heroHolder.position + glm::vec3(0.7f, 0, 0)));
    w.heroHolder.scale = glm::vec3(0.0f);  // a flat cube holds nothing
    EXPECT_FALSE(w.touches(w.heroHolder.position));
}

TEST(CollisionManager, CubesOverlapAndPointsOnlyAtOnePlace) {
    TCollisionManager manager;
    // The cubes' half sizes add up to 1, so centres 0.9 apart on x and y overlap. p and q share
    // one place, far from both cubes.
    PlainOwner a{glm::vec3(0.0f)}, b{glm::vec3(0.9f, 0.9f, 0)}, p{glm::vec3(5.0f)}, q{glm::vec3(5.0f)};
    TGLBCollision ma{a}, mb{b}, mp{p}, mq{q};
    ma.BoundingMode = mb.BoundingMode = cbmCube;
    for (TGLBCollision* m : {&ma, &mb, &mp, &mq}) m->SetManager(&manager);
    int count = 0;
    manager.OnCollision = [&](TCollisionManager&, PhysicsOwner&, PhysicsOwner&) { ++count; };
    manager.CheckCollisions();
    EXPECT_EQ(count, 2);  // the two cubes, and the two gems at one place
    // 1.1 is more than the two half sizes together, and q moves only 0.1 away from p, which is
    // enough to part two points.
    b.position = glm::vec3(1.1f, 0, 0);
    q.position = glm::vec3(5.0f, 5.0f, 5.1f);
    count = 0;
    manager.CheckCollisions();
    EXPECT_EQ(count, 0);
}

TEST(CollisionManager, SameNonZeroGroupNeverMeets) {
    GemWorld w;
    w.hero.GroupIndex = 3;
    w.gemMember.GroupIndex = 3;
    EXPECT_FALSE(w.touches(w.heroHolder.position));
    w.gemMember.GroupIndex = 4;
    EXPECT_TRUE(w.touches(w.heroHolder.position));
    // Equal groups kept the pair apart above, but a shared 0 does not: zero means no group.
    w.gemMember.GroupIndex = 0;
    w.hero.GroupIndex = 0;
    EXPECT_TRUE(w.touches(w.heroHolder.position));
}

TEST(CollisionManager, MemberFreedInsideTheEventIsNotTouchedAgain) {
    TCollisionManager manager;
    PlainOwner holder{glm::vec3(0.0f)};
    TGLBCollision hero{holder};
    hero.BoundingMode = cbmCube;
    hero.SetManager(&manager);
    std::vector<std::unique_ptr<PlainOwner>> gems;
    std::vector<std::unique_ptr<TGLBCollision>> members;
    for (int i = 0; i < 3; ++i) {
        // The gems sit at 0, 0.1 and 0.2 on each axis, all inside the hero's cube, so further
        // pairs would be due after the first report.
        gems.push_back(std::make_unique<PlainOwner>(glm::vec3(0.1f * static_cast<float>(i))));
        members.push_back(std::make_unique<TGLBCollision>(*gems.back()));
        members.back()->SetManager(&manager);
    }
    int count = 0;
    manager.OnCollision = [&](TCollisionManager&, PhysicsOwner&, PhysicsOwner&) {
        ++count;
        // Destroys the members while CheckCollisions is still running. Their owners stay alive in
        // gems, so the references passed to the handler remain valid.
        members.clear();  // every gem leaves at the first report
    };
    manager.CheckCollisions();
    EXPECT_EQ(count, 1);
    // Only the hero is left, so destroying a member also takes it off the manager's list.
    EXPECT_EQ(manager.Members().size(), 1u);
}

}  // namespace
}  // namespace scene::physics
