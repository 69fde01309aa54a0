#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "scene/core/objects.h"
#include "scene/core/scene.h"

namespace scene {
namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(SceneTree, ChildrenKeepOrderAndMoveAmongSiblings) {
    TGLScene scene;
    auto& root = scene.Objects();
    auto& a = root.AddNewChild<TGLDummyCube>();
    auto& b = root.AddNewChild<TGLSprite>();
    auto& c = root.AddNewChild<TGLDummyCube>();
    ASSERT_EQ(root.Count(), 3);
    EXPECT_EQ(&root.Children(1), &b);
    c.MoveFirst();
    EXPECT_EQ(c.Index(), 0);
    EXPECT_EQ(a.Index(), 1);
    a.MoveDown();
    EXPECT_EQ(&root.Children(2), &a);
    a.MoveUp();
    EXPECT_EQ(a.Index(), 1);
    EXPECT_THROW(root.Children(3), std::out_of_range);
    EXPECT_EQ(b.Scene(), &scene);
}

TEST(SceneTree, MapFrameExchangesAxes) {
    // Direction (0, 1, 0) and up (1, 0, 0): local (a, b, c) lies at (b, c, a).
    TGLScene scene;
    auto& map = scene.Objects().AddNewChild<TGLDummyCube>();
    map.Direction = {0, 1, 0};
    map.Up = {1, 0, 0};
    auto& point = map.AddNewChild<TGLDummyCube>();
    point.Position = {10, 20, 30};
    ExpectNear(point.AbsolutePosition(), {20, 30, 10});
}

TEST(SceneTree, CameraRigSitsOneUnitAlongDirection) {
    TGLScene scene;
    auto& body = scene.Objects().AddNewChild<TGLDummyCube>();
    body.Position = {0, 0, 500};
    auto& cam = body.AddNewChild<TGLDummyCube>();
    cam.Direction = {-1, 0, 0};
    cam.Position = {-200, 50, 120};
    auto& camera = cam.AddNewChild<TGLCamera>();
    camera.Position = {0, 0, 1};
    ExpectNear(camera.AbsolutePosition(), {-201, 50, 620});
}

TEST(SceneTree, AbsoluteFrameReadAndWriteUnderTurnedScaledParent) {
    TGLScene scene;
    auto& parent = scene.Objects().AddNewChild<TGLDummyCube>();
    parent.Position = {5, 0, 0};
    parent.Scale = {2, 2, 2};
    parent.Turn(90);
    auto& child = parent.AddNewChild<TGLDummyCube>();
    child.SetAbsolutePosition({1, 2, 3});
    ExpectNear(child.AbsolutePosition(), {1, 2, 3});
    child.SetAbsoluteDirection({1, 0, 0});
    child.SetAbsoluteUp({0, 0, 1});
    ExpectNear(child.AbsoluteDirection(), {1, 0, 0});
    ExpectNear(child.AbsoluteUp(), {0, 0, 1});
}

TEST(SceneTree, SetMatrixTakesRowsAsFrameAndLengthsAsScale) {
    TGLDummyCube object;
    TMatrix m(1.0f);
    m[0] = {0, 0, -0.5f, 0};
    m[1] = {0, 3, 0, 0};
    m[2] = {0.9f, 0, 0, 0};
    m[3] = {7, 8, 9, 1};
    object.SetMatrix(m);
    ExpectNear(object.Position, {7, 8, 9});
    ExpectNear(object.Direction, {1, 0, 0});
    ExpectNear(object.Up, {0, 1, 0});
    ExpectNear(object.Scale, {0.5f, 3, 0.9f});
    // The rebuilt local matrix carries the same rows.
    const TMatrix local = object.LocalMatrix();
    ExpectNear(glm::vec3(local[2]), {0.9f, 0, 0});
    ExpectNear(glm::vec3(local[0]), {0, 0, -0.5f});
}

TEST(SceneTree, TurnRotatesAboutOwnUpAndDoesNotAccumulateAfterSetMatrix) {
    TGLDummyCube object;
    object.Direction = {0, 0, 1};
    object.Up = {1, 0, 0};
    object.Turn(90);
    ExpectNear(object.Up, {1, 0, 0});
    EXPECT_NEAR(glm::dot(object.Direction, glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
    object.SetMatrix(TMatrix(1.0f));
    object.Turn(30);
    EXPECT_NEAR(glm::dot(object.Direction, glm::vec3(0, 0, 1)), std::cos(glm::radians(30.0f)), 1e-5f);
}

TEST(SceneTree, AngleSettersRotateByTheDifference) {
    TGLDummyCube object;
    object.SetPitchAngle(90);
    ExpectNear(object.Direction, {0, 1, 0});  // positive pitch raises the nose
    ExpectNear(object.Up, {0, 0, -1});
    object.SetPitchAngle(90);  // same value: no change
    ExpectNear(object.Direction, {0, 1, 0});
    object.SetPitchAngle(0);
    ExpectNear(object.Direction, {0, 0, 1});
    EXPECT_FLOAT_EQ(object.PitchAngle(), 0.0f);
}

TEST(Camera, FocalLengthScaledWithWidthKeepsHorizontalFieldOfView) {
    TGLCamera camera;
    camera.FocalLength = 60;
    const float at640 = camera.HorizontalFieldOfView(640);
    camera.FocalLength = 1280 * 60 / 640.0f;
    EXPECT_NEAR(camera.HorizontalFieldOfView(1280), at640, 1e-4f);
    camera.FocalLength = 320 * 60 / 640.0f;
    EXPECT_NEAR(camera.HorizontalFieldOfView(320), at640, 1e-4f);
    EXPECT_GT(at640, 30.0f);
    EXPECT_LT(at640, 120.0f);
}

TEST(Camera, FrustumSphereTestUsesSignedDistanceAgainstRadius) {
    TGLScene scene;
    auto& target = scene.Objects().AddNewChild<TGLDummyCube>();
    auto& camera = scene.Objects().AddNewChild<TGLCamera>();
    camera.Position = {0, 0, 15};
    camera.TargetObject = &target;
    camera.DepthOfView = 150;
    camera.FocalLength = 60;
    const TFrustum frustum = camera.Frustum(640, 480);
    EXPECT_TRUE(frustum.SphereInside({0, 0, 0}, 0.5f));
    EXPECT_FALSE(frustum.SphereInside({0, 0, 30}, 0.5f));    // behind the eye
    EXPECT_FALSE(frustum.SphereInside({0, 0, -200}, 0.5f));  // beyond the depth of view
    EXPECT_FALSE(frustum.SphereInside({-1000, 9, 0}, 0.5f));
    // Find the left edge at z = 0 and probe just outside it.
    float edge = 0.0f;
    while (frustum.SphereInside({-edge, 0, 0}, 0.0f)) edge += 0.01f;
    EXPECT_TRUE(frustum.SphereInside({-(edge + 0.4f), 0, 0}, 0.5f));
    EXPECT_FALSE(frustum.SphereInside({-(edge + 1.0f), 0, 0}, 0.5f));
}

TEST(SceneTree, ObjectRefEmptiesWhenTheObjectIsFreed) {
    TGLScene scene;
    auto& master = scene.Objects().AddNewChild<TGLDummyCube>();
    auto& proxy = scene.Objects().AddNewChild<TGLProxyObject>();
    proxy.MasterObject = &master;
    EXPECT_EQ(proxy.MasterObject.get(), &master);
    master.Free();
    EXPECT_EQ(proxy.MasterObject.get(), nullptr);
    EXPECT_EQ(scene.Objects().Count(), 1);
}

}  // namespace
}  // namespace scene
