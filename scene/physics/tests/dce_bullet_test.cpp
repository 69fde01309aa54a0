// Bullets and bots sharing the second manager: bullets bounce with factor 0,
// no gravity and no friction, pushed (2000, 0, 0) in their own frame; bots are
// (20, 30, 20) ellipsoids under gravity −200.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "physics_world.h"

namespace scene::physics {
namespace {

using testing::floorMesh;
using testing::PhysicsWorld;

constexpr double kDt = 0.01;

struct Contact {
    PhysicsOwner* first;
    PhysicsOwner* second;
};

struct ArenaWorld : PhysicsWorld {
    PlainOwner& mapOwner = addOwner(glm::vec3(0.0f));
    std::vector<PhysicsOwner*> bulletOwners;
    std::vector<Contact> contacts;  // those made by moving bullets (bots touch the map every step)

    ArenaWorld() {
        manager.Gravity = -200.0f;
        TriangleMesh mesh = floorMesh(0.0f, 1000.0f, 10);
        // A wall across +z at z = 300, as part of the same mesh.
        const auto base = static_cast<std::uint32_t>(mesh.positions.size());
        mesh.positions.insert(mesh.positions.end(),
                              {{-1000, 0, 300}, {1000, 0, 300}, {1000, 400, 300}, {-1000, 400, 300}});
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        addFreeform(mapOwner, mesh, 10.0f);
        manager.OnCollision = [this](TGLDCEManager&, PhysicsOwner& a, PhysicsOwner& b, const TDCECollision&) {
            if (std::find(bulletOwners.begin(), bulletOwners.end(), &a) != bulletOwners.end()) {
                contacts.push_back({&a, &b});
            }
        };
    }

    // Fired along world +z: the bullet's own x axis is turned onto z.
    TGLDCEDynamic& fire(const glm::vec3& at, float direction = 1.0f) {
        PlainOwner& owner = addOwner(at);
        bulletOwners.push_back(&owner);
        owner.rotation = glm::mat3(glm::vec3(0, 0, direction), glm::vec3(0, 1, 0), glm::vec3(-direction, 0, 0));
        TGLDCEDynamic& bullet = addDynamic(owner, glm::vec3(1.0f), 0.0f);
        bullet.SlideOrBounce = csbBounce;
        bullet.BounceFactor = 0.0f;
        bullet.UseGravity = false;
        return bullet;
    }

    TGLDCEDynamic& bot(const glm::vec3& at) { return addDynamic(addOwner(at), glm::vec3(20, 30, 20), 1.0f); }

    // Steps with every bullet pushed, until the first contact or `steps` run out.
    int stepUntilContact(const std::vector<TGLDCEDynamic*>& bullets, int steps) {
        for (int i = 1; i <= steps; ++i) {
            for (TGLDCEDynamic* b : bullets) b->ApplyAccel(glm::vec3(2000, 0, 0));
            manager.Step(kDt);
            if (!contacts.empty()) return i;
        }
        return -1;
    }
};

TEST(DceBullets, PushInOwnFrameDrivesAlongTheBarrel) {
    ArenaWorld w;
    TGLDCEDynamic& bullet = w.fire(glm::vec3(0, 50, 0));
    w.stepUntilContact({&bullet}, 10);
    EXPECT_GT(bullet.Owner().absolutePosition().z, 5.0f);
    EXPECT_NEAR(bullet.Owner().absolutePosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(bullet.Owner().absolutePosition().y, 50.0f, 1e-4f);  // no gravity
    EXPECT_TRUE(w.contacts.empty());
}

TEST(DceBullets, FirstContactWithTheMapIsReported) {
    ArenaWorld w;
    TGLDCEDynamic& bullet = w.fire(glm::vec3(0, 50, 200));
    const int step = w.stepUntilContact({&bullet}, 200);
    ASSERT_GT(step, 1);
    EXPECT_EQ(w.contacts.front().first, &bullet.Owner());
    EXPECT_EQ(w.contacts.front().second, &w.mapOwner);
    EXPECT_NEAR(bullet.Owner().absolutePosition().z, 299.0f, 0.01f);
}

TEST(DceBullets, FirstContactWithABotIsReported) {
    ArenaWorld w;
    TGLDCEDynamic& target = w.bot(glm::vec3(0, 30.5f, 150));
    w.run(20, kDt);  // the bot settles on the map
    ASSERT_TRUE(target.InGround());
    w.contacts.clear();
    TGLDCEDynamic& bullet = w.fire(glm::vec3(0, 30, 0));
    ASSERT_GT(w.stepUntilContact({&bullet}, 200), 1);
    EXPECT_EQ(w.contacts.front().first, &bullet.Owner());
    EXPECT_EQ(w.contacts.front().second, &target.Owner());
    EXPECT_LT(bullet.Owner().absolutePosition().z, 150.0f - 20.0f);
}

TEST(DceBullets, FirstContactWithAnotherBulletIsReported) {
    ArenaWorld w;
    TGLDCEDynamic& a = w.fire(glm::vec3(0, 50, 0));
    TGLDCEDynamic& b = w.fire(glm::vec3(0, 50, 100), -1.0f);
    ASSERT_GT(w.stepUntilContact({&a, &b}, 200), 1);
    const Contact c = w.contacts.front();
    EXPECT_TRUE((c.first == &a.Owner() && c.second == &b.Owner()) || (c.first == &b.Owner() && c.second == &a.Owner()));
    const float gap = b.Owner().absolutePosition().z - a.Owner().absolutePosition().z;
    EXPECT_NEAR(gap, 2.0f, 0.05f);  // two unit spheres touching
}

TEST(DceBullets, InactiveBotIsPassedThrough) {
    ArenaWorld w;
    TGLDCEDynamic& dead = w.bot(glm::vec3(0, 30.5f, 150));
    dead.Active = false;
    TGLDCEDynamic& bullet = w.fire(glm::vec3(0, 30, 0));
    ASSERT_GT(w.stepUntilContact({&bullet}, 300), 1);
    EXPECT_EQ(w.contacts.front().second, &w.mapOwner);  // the wall behind it
    EXPECT_EQ(dead.Owner().absolutePosition(), glm::vec3(0, 30.5f, 150));
}

TEST(DceBullets, HandlerMarksWhatWasHitAndMayFreeTheBullet) {
    ArenaWorld w;
    TGLDCEDynamic& target = w.bot(glm::vec3(0, 30.5f, 150));
    w.run(20, kDt);
    TGLDCEDynamic& bullet = w.fire(glm::vec3(0, 30, 0));
    PlainOwner& bulletOwner = static_cast<PlainOwner&>(bullet.Owner());
    w.manager.OnCollision = [&](TGLDCEManager&, PhysicsOwner& a, PhysicsOwner& b, const TDCECollision&) {
        if (&a != &bulletOwner && &b != &bulletOwner) return;  // the bot resting on the map
        static_cast<PlainOwner&>(a).tag = 1;
        static_cast<PlainOwner&>(b).tag = 1;
        // Free the moving bullet from inside the event, as a game may.
        for (auto& d : w.dynamics) {
            if (d.get() == &bullet) d.reset();
        }
    };
    for (int i = 0; i < 200 && bulletOwner.tag == 0; ++i) {
        bullet.ApplyAccel(glm::vec3(2000, 0, 0));
        w.manager.Step(kDt);
    }
    EXPECT_EQ(bulletOwner.tag, 1);
    EXPECT_EQ(static_cast<PlainOwner&>(target.Owner()).tag, 1);
    w.run(5, kDt);  // the manager carries on without the freed body
    EXPECT_TRUE(target.InGround());
}

// A game keeps spent bullets and fires them again: after ResetMotion a body
// that flew, hit a wall and lay on the ground moves exactly as a new one.
TEST(DceBullets, AKeptBulletFiredAgainFliesAsANewOne) {
    const glm::vec3 muzzle(0, 50, 200);
    const auto path = [&](ArenaWorld& w, TGLDCEDynamic& bullet) {
        std::vector<glm::vec3> places;
        for (int i = 0; i < 40; ++i) {
            bullet.ApplyAccel(glm::vec3(2000, 0, 0));
            w.manager.Step(kDt);
            places.push_back(bullet.Owner().absolutePosition());
        }
        return places;
    };
    ArenaWorld fresh;
    const std::vector<glm::vec3> expected = path(fresh, fresh.fire(muzzle));

    ArenaWorld w;
    TGLDCEDynamic& kept = w.fire(muzzle);
    ASSERT_GT(w.stepUntilContact({&kept}, 200), 1);  // stopped at the wall
    kept.UseGravity = true;
    kept.SetSpeed(glm::vec3(3, 4, 5));
    w.run(200, kDt);  // fallen to the floor, on the ground
    kept.Jump(10, 50);
    w.run(1, kDt);
    ASSERT_TRUE(kept.Jumping());
    kept.ApplyAccel(glm::vec3(1, 2, 3));
    kept.SetManager(nullptr);

    kept.ResetMotion();
    EXPECT_EQ(kept.Speed(), glm::vec3(0.0f));
    EXPECT_EQ(kept.PendingAccel(), glm::vec3(0.0f));
    EXPECT_FALSE(kept.InGround());
    EXPECT_FALSE(kept.Jumping());
    EXPECT_EQ(kept.GroundNormal(), glm::vec3(0, 1, 0));
    kept.UseGravity = false;
    static_cast<PlainOwner&>(kept.Owner()).position = muzzle;
    kept.SetManager(&w.manager);
    w.contacts.clear();
    EXPECT_EQ(path(w, kept), expected);
}

}  // namespace
}  // namespace scene::physics
