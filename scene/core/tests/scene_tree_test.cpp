/*
 * Checks scene tree geometry against values worked out by hand: child order, frames built from
 * position, direction, up and scale, and the camera's view and frustum. Most tests set local
 * fields on a small tree and read absolute or local results back. The drawing tests run Progress,
 * which keeps the frames from before the handlers move anything, and then ask for drawn matrices,
 * where blend 0 is the kept frame and 1 the present one. Reading a blended matrix therefore makes
 * sense only after a step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "scene/core/objects.h"
#include "scene/core/scene.h"

namespace scene {
namespace {

// Compares component by component with an absolute tolerance and goes on after a mismatch, so all
// three values are reported. Failures point at these lines, not at the caller.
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
    // The order goes from a, b, c to c, a, b, then c, b, a after MoveDown and back to c, a, b
    // after MoveUp. The references stay valid throughout, because moving changes the slots and not
    // the objects.
    c.MoveFirst();
    EXPECT_EQ(c.Index(), 0);
    EXPECT_EQ(a.Index(), 1);
    a.MoveDown();
    EXPECT_EQ(&root.Children(2), &a);
    a.MoveUp();
    EXPECT_EQ(a.Index(), 1);
    // With three children the last valid index is 2, so an index equal to Count() already throws.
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
    // Local y = 20 runs along Up and gives x = 20, local z = 30 runs along Direction and gives y =
    // 30. Local x follows Up cross Direction, which is +z, and gives z = 10.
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
    // The camera's local z runs along its parent's direction, -x, so it adds -1 to -200. The
    // parent's own offset is not turned by that direction, and heights add up to 500 + 120 = 620.
    ExpectNear(camera.AbsolutePosition(), {-201, 50, 620});
}

TEST(SceneTree, AbsoluteFrameReadAndWriteUnderTurnedScaledParent) {
    TGLScene scene;
    auto& parent = scene.Objects().AddNewChild<TGLDummyCube>();
    parent.Position = {5, 0, 0};
    parent.Scale = {2, 2, 2};
    parent.Turn(90);
    auto& child = parent.AddNewChild<TGLDummyCube>();
    // The setter has to undo the parent's move, turn and scale: relative to the parent the point
    // is (-4, 2, 3), which is then turned back and halved. Reading it back applies the parent's
    // frame again.
    child.SetAbsolutePosition({1, 2, 3});
    ExpectNear(child.AbsolutePosition(), {1, 2, 3});
    child.SetAbsoluteDirection({1, 0, 0});
    child.SetAbsoluteUp({0, 0, 1});
    // Checked after the up vector was set as well, so setting Up must leave a perpendicular
    // Direction alone.
    ExpectNear(child.AbsoluteDirection(), {1, 0, 0});
    ExpectNear(child.AbsoluteUp(), {0, 0, 1});
}

TEST(SceneTree, SetMatrixTakesRowsAsFrameAndLengthsAsScale) {
    TGLDummyCube object;
    TMatrix m(1.0f);
    // The first row is the x axis, the second Up, the third Direction and the fourth the position.
    // The x axis has no field of its own: it is Up cross Direction, here (0, 0, -1), and the input
    // has to agree with that for the matrix to come back unchanged.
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
    // A dot product of 0 shows the quarter turn without fixing which way Turn rotates.
    EXPECT_NEAR(glm::dot(object.Direction, glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
    // The identity matrix puts Direction back to +z, so the next turn must give cos 30, about
    // 0.87. If the earlier 90 degrees were still carried along, it would be cos 120, which is
    // -0.5.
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
    // Going from 90 to 0 turns by -90, so the setter depends on the angle it remembers from the
    // previous call.
    object.SetPitchAngle(0);
    ExpectNear(object.Direction, {0, 0, 1});
    EXPECT_FLOAT_EQ(object.PitchAngle(), 0.0f);
}

TEST(Camera, FocalLengthScaledWithWidthKeepsHorizontalFieldOfView) {
    TGLCamera camera;
    camera.FocalLength = 60;
    const float at640 = camera.HorizontalFieldOfView(640);
    // The angle depends on focal length over width: 120 / 1280 and 30 / 320 both equal 60 / 640.
    camera.FocalLength = 1280 * 60 / 640.0f;
    EXPECT_NEAR(camera.HorizontalFieldOfView(1280), at640, 1e-4f);
    camera.FocalLength = 320 * 60 / 640.0f;
    EXPECT_NEAR(camera.HorizontalFieldOfView(320), at640, 1e-4f);
    // Wide bounds, enough to catch an angle returned in radians.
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
    // The eye at z = 15 looks at the target along -z, so the view ends at z = 15 - 150 = -135. A
    // sphere at -200 is well past that, and one at 30 lies 15 behind the eye.
    const TFrustum frustum = camera.Frustum(640, 480);
    EXPECT_TRUE(frustum.SphereInside({0, 0, 0}, 0.5f));
    EXPECT_FALSE(frustum.SphereInside({0, 0, 30}, 0.5f));    // behind the eye
    EXPECT_FALSE(frustum.SphereInside({0, 0, -200}, 0.5f));  // beyond the depth of view
    EXPECT_FALSE(frustum.SphereInside({-1000, 9, 0}, 0.5f));
    // Find the left edge at z = 0 and probe just outside it.
    float edge = 0.0f;
    while (frustum.SphereInside({-edge, 0, 0}, 0.0f)) edge += 0.01f;
    // The loop stops at the first point outside. A centre 0.4 further out is at most about 0.4
    // from the slanted side plane, less than the radius, so the sphere still reaches in. At 1.0
    // the distance is more than 0.5 and it does not.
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
    // The reference must empty by itself, as nothing resets it here. The one object left in the
    // scene is the proxy.
    EXPECT_EQ(proxy.MasterObject.get(), nullptr);
    EXPECT_EQ(scene.Objects().Count(), 1);
}

// Pictures between steps: the frame kept before the step blends into the
// frame now, under the parents' own blends; blend 1 is exactly the frame now.
TEST(SceneTree, DrawnFrameBlendsFromTheKeptFrameToTheFrameNow) {
    TGLScene scene;
    auto& parent = scene.Objects().AddNewChild<TGLDummyCube>();
    auto& child = parent.AddNewChild<TGLDummyCube>();
    parent.Position = {10, 0, 0};
    child.Position = {0, 2, 0};
    child.Scale = glm::vec3(1.0f);
    child.OnProgress = [](TGLBaseSceneObject& self, double, double) {
        self.Position += glm::vec3(0, 0, 4);
        self.Scale = glm::vec3(3.0f);
        self.Turn(60.0f);
    };
    parent.OnProgress = [](TGLBaseSceneObject& self, double, double) { self.Position.x += 2.0f; };
    // A step: the frames before it are kept, then the handlers move both.
    scene.Progress(0.1, 0.1);
    // Compared exactly rather than nearly: at blend 1 no rounding from the blending may remain.
    EXPECT_EQ(child.DrawnAbsoluteMatrix(1.0f), child.AbsoluteMatrix());
    ExpectNear(glm::vec3(child.DrawnAbsoluteMatrix(0.0f)[3]), {10, 2, 0});
    // Half way the parent is at x = 11, between 10 and 12, and the child at z = 2, between 0 and
    // 4. Both blends add up, since the child's drawn frame is placed in the parent's drawn frame.
    ExpectNear(glm::vec3(child.DrawnAbsoluteMatrix(0.5f)[3]), {11, 2, 2});
    ExpectNear(glm::vec3(child.DrawnAbsoluteMatrix(0.25f)[3]), {10.5f, 2, 1});
    EXPECT_NEAR(glm::length(glm::vec3(child.DrawnLocalMatrix(0.5f)[1])), 2.0f, 1e-4f);  // scale 1 to 3
    // Half way through a 60 degree turn the direction has turned 30 degrees.
    const glm::vec3 halfTurned = glm::normalize(glm::vec3(child.DrawnLocalMatrix(0.5f)[2]));
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(halfTurned, glm::vec3(0, 0, 1)))), 30.0f, 0.5f);
}

TEST(SceneTree, NewAndFlippedObjectsAreDrawnAsTheyAre) {
    TGLScene scene;
    auto& flipped = scene.Objects().AddNewChild<TGLDummyCube>();
    TGLDummyCube* born = nullptr;
    flipped.OnProgress = [&born](TGLBaseSceneObject& self, double, double) {
        self.Direction = -self.Direction;  // set, not turned
        // The handler runs in both steps, but the child may be made only once, or born would point
        // to a second one.
        if (!born) {
            born = &self.AddNewChild<TGLDummyCube>();
            born->Position = {5, 5, 5};
        }
    };
    scene.Progress(0.1, 0.1);
    ASSERT_NE(born, nullptr);
    // Opposite directions have no single middle to turn through, so a flipped object is expected
    // as it is now. The child made during the step has no frame from before it, so even blend 0
    // must give its present place.
    EXPECT_EQ(flipped.DrawnLocalMatrix(0.5f), flipped.LocalMatrix());
    EXPECT_EQ(born->DrawnLocalMatrix(0.0f), born->LocalMatrix());
    // A later step blends the child like any other.
    born->OnProgress = [](TGLBaseSceneObject& self, double, double) { self.Position.x += 1.0f; };
    scene.Progress(0.1, 0.2);
    // The parent flips again in this step, but the child's local frame does not contain the
    // parent's, so x is simply half way from 5 to 6.
    ExpectNear(glm::vec3(born->DrawnLocalMatrix(0.5f)[3]), {5.5f, 5, 5});
}

TEST(SceneObject, APutObjectIsDrawnWhereItIsUntilTheNextStep) {
    TGLScene scene;
    auto& put = scene.Objects().AddNewChild<TGLDummyCube>();
    auto& rider = put.AddNewChild<TGLDummyCube>();
    rider.Position = {0, 1, 0};
    bool putAway = false;
    put.OnProgress = [&putAway](TGLBaseSceneObject& self, double, double) {
        if (putAway) {
            self.Position = {80, 20, 0};
            // Called after the new position is set, so that the kept frame becomes the new place
            // and there is nothing to blend across.
            self.SnapStepFrame();
        } else {
            self.Position.x += 1.0f;
        }
    };
    scene.Progress(0.1, 0.1);
    ExpectNear(glm::vec3(put.DrawnLocalMatrix(0.5f)[3]), {0.5f, 0, 0});  // moved: blended
    putAway = true;
    scene.Progress(0.1, 0.2);
    // Without the snap, half way from (1, 0, 0) would be (40.5, 10, 0), a picture of the object in
    // mid flight.
    ExpectNear(glm::vec3(put.DrawnLocalMatrix(0.5f)[3]), {80, 20, 0});
    ExpectNear(glm::vec3(rider.DrawnAbsoluteMatrix(0.5f)[3]), {80, 21, 0});  // its children go with it
    putAway = false;
    scene.Progress(0.1, 0.3);  // from there on it blends again
    ExpectNear(glm::vec3(put.DrawnLocalMatrix(0.5f)[3]), {80.5f, 20, 0});
}

TEST(Camera, DrawnViewFollowsTheBlendedEyeAndTarget) {
    TGLScene scene;
    auto& camera = scene.Objects().AddNewChild<TGLCamera>();
    auto& target = scene.Objects().AddNewChild<TGLDummyCube>();
    camera.Position = {0, 0, 10};
    target.Position = {0, 0, 0};
    camera.TargetObject = &target;
    target.OnProgress = [](TGLBaseSceneObject& self, double, double) { self.Position.x += 4.0f; };
    camera.OnProgress = [](TGLBaseSceneObject& self, double, double) { self.Position.x += 4.0f; };
    scene.Progress(0.1, 0.1);
    EXPECT_EQ(camera.ViewMatrix(1.0f), camera.ViewMatrix());
    // Half way both moved 2 along x: the view is the one of an eye at x = 2
    // looking straight at the target.
    const glm::mat4 half = camera.ViewMatrix(0.5f);
    // At blend 0.5 eye and target are both at x = 2, so the target lies 10 units straight ahead,
    // which is -z in view space. If the eye were blended but not the target, the camera would look
    // towards x = 4 and this point would be off the axis.
    ExpectNear(glm::vec3(half * glm::vec4(2, 0, 0, 1)), {0, 0, -10});
}

}  // namespace
}  // namespace scene
