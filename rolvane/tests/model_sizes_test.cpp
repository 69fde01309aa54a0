// What is drawn is what collides: the models' sizes as loaded, under their
// objects' transforms, against the collision shapes the rules use.
#include <glm/common.hpp>

#include "game_fixture.h"
#include "scene/dce/collision_behaviour.h"
#include "scene/dce/dce_behaviours.h"

namespace rolvane::test {
namespace {

using ModelSizesTest = GameTest;

// The world box of a collision manager member tested as a box.
TDrawnBox PickUpBox(scene::TGLBaseSceneObject& object) {
    const scene::physics::TGLBCollision& member = scene::dce::GetOrCreateCollision(object);
    EXPECT_EQ(member.BoundingMode, scene::physics::cbmCube);
    const glm::mat4 world = member.Owner().absoluteMatrix();
    const glm::vec3 half = member.Owner().localBoundingHalfExtents();
    TDrawnBox box;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local((corner & 1 ? 1 : -1) * half.x, (corner & 2 ? 1 : -1) * half.y,
                              (corner & 4 ? 1 : -1) * half.z);
        const glm::vec3 w(world * glm::vec4(local, 1.0f));
        box.min = glm::min(box.min, w);
        box.max = glm::max(box.max, w);
    }
    return box;
}

void ExpectSameBox(const TDrawnBox& drawn, const glm::vec3& centre, const glm::vec3& half, const char* what) {
    constexpr float kTolerance = 1e-3f;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(drawn.Half()[axis], half[axis], kTolerance) << what << ", axis " << axis;
        EXPECT_NEAR(drawn.Centre()[axis], centre[axis], kTolerance) << what << ", axis " << axis;
    }
}

TEST_F(ModelSizesTest, BallsAreDrawnAtTheSizeOfTheirEllipsoids) {
    struct Case {
        const char* what;
        scene::TGLBaseMesh* model;
        scene::TGLBaseSceneObject* body;
        glm::vec3 radii;
    } cases[] = {
        {"hero", Npc().Hero, form.DCPlayer, Body().Size},
        {"monster", Npc().Monster, form.DCMonster,
         form.DCMonster->FindBehaviour<scene::dce::TGLDCEStaticBehaviour>()->Body().Size},
        {"win marker", Npc().WinMarker, Npc().WinMarker,
         Npc().WinMarker->FindBehaviour<scene::dce::TGLDCEStaticBehaviour>()->Body().Size},
    };
    for (const Case& c : cases) ExpectSameBox(DrawnBox(*c.model), c.body->AbsolutePosition(), c.radii, c.what);
}

TEST_F(ModelSizesTest, PickUpBoxesAreWhatIsDrawn) {
    const TDrawnBox heroBox = PickUpBox(*form.DCPlayer);
    ExpectSameBox(DrawnBox(*Npc().Hero), heroBox.Centre(), heroBox.Half(), "hero");
    for (scene::TGLFreeForm* gem : {Npc().SpeedGem, Npc().JumpGem, Npc().PowerGem}) {
        const TDrawnBox box = PickUpBox(*gem);
        ExpectSameBox(DrawnBox(*gem), box.Centre(), box.Half(), gem->Material.LibMaterialName.c_str());
    }
}

}  // namespace
}  // namespace rolvane::test
