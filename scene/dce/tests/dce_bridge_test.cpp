/*
 * Checks the bridge between physics bodies and scene objects by running real scenes. The fixture
 * drops a ball onto a box through a fixed-step cadencer, and its tests look at motion, body reuse,
 * event translation and unregistering. The remaining tests cover the plain collision manager and
 * the owner adapter without any stepping.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "scene/core/cadencer.h"
#include "scene/core/scene.h"
#include "scene/dce/collision_behaviour.h"
#include "scene/dce/dce_behaviours.h"

namespace {

using namespace scene;

// A ball of radius 0.5 held 6 units above a 5-unit static box.
struct FallingBall : ::testing::Test {
    TGLScene scene;
    TGLCadencer cadencer;
    physics::TGLDCEManager manager;
    // The initialisers call into scene, so scene must be declared above these references.
    TGLDummyCube& ball = scene.Objects().AddNewChild<TGLDummyCube>();
    TGLDummyCube& box = scene.Objects().AddNewChild<TGLDummyCube>();

    void SetUp() override {
        manager.Gravity = -60.0f;
        cadencer.Scene = &scene;
        cadencer.SetFixedStep(0.02);
        // The box top is at 2.5, so the centre starts 6 above it and the ball's lowest point 5.5
        // above.
        ball.Position = {0.0f, 8.5f, 0.0f};
        physics::TGLDCEDynamic& body = dce::GetOrCreateDCEDynamic(ball);
        body.Size = glm::vec3(0.5f);
        body.SetManager(&manager);
        physics::TGLDCEStatic& floor = dce::GetOrCreateDCEStatic(box);
        floor.Shape = physics::csBox;
        // For a box, Size is the full edge (top at 5 / 2 = 2.5), while the ball's Size above is
        // its radius.
        floor.Size = glm::vec3(5.0f);
        floor.SetManager(&manager);
    }

    void Run(int steps) {
        for (int i = 0; i < steps; ++i) cadencer.Progress();
    }
};

TEST_F(FallingBall, FallsUnderTheCadencerAndRestsOnTheBox) {
    // Ten steps are 0.2 s; free fall at 60 covers about 1.2 units in that time, so the ball is
    // still in the air.
    Run(10);
    EXPECT_LT(ball.Position.y, 8.5f) << "the body must move in the objects' progress";
    Run(140);
    EXPECT_NEAR(ball.Position.y, 3.0f, 0.1f);  // box top 2.5 + radius 0.5
    EXPECT_NEAR(ball.Position.x, 0.0f, 1e-3f);
    EXPECT_TRUE(dce::GetOrCreateDCEDynamic(ball).InGround());
}

TEST_F(FallingBall, GetOrCreateReturnsTheSameBody) {
    EXPECT_EQ(&dce::GetOrCreateDCEDynamic(ball), &dce::GetOrCreateDCEDynamic(ball));
    EXPECT_EQ(&dce::GetOrCreateDCEStatic(box), &dce::GetOrCreateDCEStatic(box));
    EXPECT_EQ(ball.Behaviours().size(), 1u);
}

TEST_F(FallingBall, CollisionEventNamesTheSceneObjects) {
    std::vector<TGLBaseSceneObject*> hits;
    dce::TGLDCEDynamicBehaviour* sender = nullptr;
    dce::TGLDCEDynamicBehaviour& behaviour = dce::GetOrCreateDCEDynamicBehaviour(ball);
    // Both handlers in this test capture locals by reference, though the body and the manager
    // outlive the function, so no step may run after it returns.
    behaviour.SetOnCollision(
        [&](dce::TGLDCEDynamicBehaviour& from, TGLBaseSceneObject* hit, const physics::TDCECollision&) {
            sender = &from;
            hits.push_back(hit);
        });
    std::vector<std::pair<TGLBaseSceneObject*, TGLBaseSceneObject*>> managerPairs;
    manager.OnCollision =
        dce::MakeDCEManagerEvent([&](physics::TGLDCEManager&, TGLBaseSceneObject& a, TGLBaseSceneObject& b,
                                     const physics::TDCECollision&) { managerPairs.emplace_back(&a, &b); });
    Run(100);
    // all_of is true for an empty list, so the hits must be known to exist before they are
    // compared.
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(sender, &behaviour);
    EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [&](TGLBaseSceneObject* h) { return h == &box; }));
    ASSERT_FALSE(managerPairs.empty());
    EXPECT_EQ(managerPairs.front().first, &ball);
    EXPECT_EQ(managerPairs.front().second, &box);
}

TEST_F(FallingBall, FreeingObjectsUnregistersTheirBodies) {
    physics::TCollisionManager collisions;
    dce::GetOrCreateCollision(ball).SetManager(&collisions);
    dce::GetOrCreateCollision(box).SetManager(&collisions);
    // Proves that both bodies were registered; otherwise the empty lists below would show nothing.
    ASSERT_EQ(manager.Statics().size(), 1u);
    ASSERT_EQ(manager.Dynamics().size(), 1u);
    box.Free();
    EXPECT_TRUE(manager.Statics().empty());
    ball.Free();
    // This check accepts null slots as well as an empty list, whereas Statics() must really be
    // empty.
    EXPECT_TRUE(std::none_of(manager.Dynamics().begin(), manager.Dynamics().end(), [](auto* d) { return d; }));
    EXPECT_TRUE(std::none_of(collisions.Members().begin(), collisions.Members().end(), [](auto* m) { return m; }));
    Run(3);  // stepping after the objects are gone must not touch them
    scene.EmptyGraveyard();
    collisions.CheckCollisions();
}

TEST(CollisionBridge, EventHandsBackTheSceneObjectsOfATouchingPair) {
    TGLScene scene;
    physics::TCollisionManager collisions;
    auto& player = scene.Objects().AddNewChild<TGLDummyCube>();
    auto& gem = scene.Objects().AddNewChild<TGLDummyCube>();
    auto& farGem = scene.Objects().AddNewChild<TGLDummyCube>();
    player.Position = {10.0f, 0.0f, 0.0f};
    gem.Position = {10.4f, 0.3f, 0.0f};     // inside the unit cube
    farGem.Position = {10.6f, 0.0f, 0.0f};  // just outside it
    physics::TGLBCollision& playerMember = dce::GetOrCreateCollision(player);
    // The player's cube reaches x = 10.5, between the gems at 10.4 and 10.6. The gems keep the
    // default mode: as a cube, the far one would reach back to 10.1 and touch the player.
    playerMember.BoundingMode = physics::cbmCube;
    playerMember.SetManager(&collisions);
    dce::GetOrCreateCollision(gem).SetManager(&collisions);
    dce::GetOrCreateCollision(farGem).SetManager(&collisions);
    std::vector<std::pair<TGLBaseSceneObject*, TGLBaseSceneObject*>> pairs;
    collisions.OnCollision = dce::MakeCollisionEvent(
        [&](physics::TCollisionManager&, TGLBaseSceneObject& a, TGLBaseSceneObject& b) { pairs.emplace_back(&a, &b); });
    collisions.CheckCollisions();
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first, &player);
    EXPECT_EQ(pairs[0].second, &gem);
}

TEST(CollisionBridge, StandAloneOwnersAreNotReportedAsSceneObjects) {
    physics::PlainOwner plain;
    EXPECT_EQ(dce::SceneObjectOf(plain), nullptr);
    TGLDummyCube cube;
    // A size of 3 gives half extents of 1.5, which the fixed 0.5 for other objects could not
    // produce.
    cube.CubeSize = 3.0f;
    dce::SceneObjectOwner adapter(cube);
    EXPECT_EQ(dce::SceneObjectOf(adapter), &cube);
    EXPECT_EQ(adapter.localBoundingHalfExtents(), glm::vec3(1.5f));
}

}  // namespace
