// The models' sizes as loaded, under their objects' transforms, against the
// collision shapes the rules use.
#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "game_fixture.h"
#include "scene/dce/collision_behaviour.h"
#include "scene/dce/dce_behaviours.h"

namespace rolvane::test {
namespace {

using ModelSizesTest = GameTest;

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

// A gem is taken only once the ball's centre is within 0.5 of it, so it must
// be small enough to vanish inside the ball: every point of a gem at the
// ball's centre lies nearer than any face of the ball model.
TEST_F(ModelSizesTest, AGemAtTheBallsCentreIsHiddenInsideTheBall) {
    const glm::vec3 centre = form.DCPlayer->AbsolutePosition();
    const glm::mat4 ballWorld = Npc().Hero->AbsoluteMatrix();
    float inside = 1e9f;  // the distance from the centre to the nearest face plane
    for (const auto& t : Npc().Hero->CollectTriangles()) {
        const glm::vec3 a(ballWorld * glm::vec4(t.a, 1.0f)), b(ballWorld * glm::vec4(t.b, 1.0f)),
            c(ballWorld * glm::vec4(t.c, 1.0f));
        const glm::vec3 normal = glm::cross(b - a, c - a);
        if (glm::length(normal) < 1e-6f) continue;  // the poles' empty triangles
        inside = std::min(inside, std::abs(glm::dot(glm::normalize(normal), a - centre)));
    }
    ASSERT_GT(inside, 0.9f * kBallRadius) << "the ball model is a ball of radius 1";
    for (scene::TGLFreeForm* gem : {Npc().SpeedGem, Npc().JumpGem, Npc().PowerGem}) {
        gem->Position = centre;
        const glm::mat4 gemWorld = gem->AbsoluteMatrix();
        float reach = 0.0f;
        for (const auto& t : gem->CollectTriangles())
            for (const glm::vec3& p : {t.a, t.b, t.c})
                reach = std::max(reach, glm::length(glm::vec3(gemWorld * glm::vec4(p, 1.0f)) - centre));
        EXPECT_LT(reach, inside) << gem->Material.LibMaterialName << " shows through the ball";
        EXPECT_GT(reach, 0.2f) << gem->Material.LibMaterialName << " is too small to see";
    }
}

}  // namespace
}  // namespace rolvane::test
