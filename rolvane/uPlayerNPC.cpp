/*
 * Creates the hero, the monster, the win marker, the oven, the terrain cube and the three gems in
 * one pass and stores a pointer to each. Each creator adds a child to a holder or to the scene,
 * has Dress load its model and material, then sets what that object alone needs. The marker, the
 * oven and the terrain cube get static DCE bodies; the gems join the collision manager instead,
 * and the hero and the monster get no body here.
 */
#include "uPlayerNPC.h"

#include "scene/dce/collision_behaviour.h"
#include "scene/dce/dce_behaviours.h"

namespace rolvane {

using namespace scene;

TPlayerNPC::TPlayerNPC(const std::string& programFolder, TGLDummyCube& playerHolder, TGLDummyCube& monsterHolder,
                       TGLMaterialLibrary& library, TGLScene& scene, physics::TGLDCEManager& dceManager,
                       physics::TCollisionManager& collisionManager)
    : programFolder_(programFolder) {
    CreateHero(playerHolder, library);
    CreateMonster(monsterHolder, library);
    CreateWinMarker(scene, library, dceManager);
    CreateOven(scene, library, dceManager);
    CreateTerrainCube(scene, library, dceManager);
    CreateGems(scene, library, collisionManager);
}

// The model name is appended to the folder as it is, so the folder must already end with its
// separator. Hero and monster load the same file and differ by material and by a roll of 90
// against -90.
void TPlayerNPC::Dress(TGLBaseMesh& object, const std::string& modelFile, TGLMaterialLibrary& library,
                       const std::string& materialName, float roll) const {
    object.LoadFromFile(programFolder_ + modelFile);
    object.MaterialLibrary = &library;
    object.Material.MaterialLibrary = &library;
    object.Material.LibMaterialName = materialName;
    object.SetPitchAngle(90.0f);
    object.SetRollAngle(roll);
}

void TPlayerNPC::CreateHero(TGLDummyCube& holder, TGLMaterialLibrary& library) {
    Hero = &holder.AddNewChild<TGLActor>();
    Dress(*Hero, "Models\\tumbrix.md3", library, "TumbrixM", 90.0f);
    // The model file carries no animation list; its "no" frames become the
    // animation the rules switch to while the hero stands (its first frame
    // is shown: nothing plays it on).
    Hero->Animations.push_back({"no", kNoAnimationFirstFrame, kNoAnimationLastFrame});
}

void TPlayerNPC::CreateMonster(TGLDummyCube& holder, TGLMaterialLibrary& library) {
    Monster = &holder.AddNewChild<TGLActor>();
    Dress(*Monster, "Models\\tumbrix.md3", library, "Monster", -90.0f);
    // The ball model shared with the hero is drawn at the size of the
    // monster's DCE ellipsoid, so the hero stops where it is seen to touch.
    Monster->Scale = glm::vec3(kMonsterModelScale);
}

void TPlayerNPC::CreateWinMarker(TGLScene& scene, TGLMaterialLibrary& library, physics::TGLDCEManager& dceManager) {
    WinMarker = &scene.Objects().AddNewChild<TGLActor>();
    Dress(*WinMarker, "Models\\tumbrix.md3", library, "TumbrixW", 90.0f);
    WinMarker->Position.x = -1000.0f;
    WinMarker->Position.y = 9.0f;
    physics::TGLDCEStatic& body = dce::GetOrCreateDCEStatic(*WinMarker);
    body.Friction = 10.0f;
    body.Shape = physics::csEllipsoid;
    body.SetManager(&dceManager);
    // Must match the drawn radius: the marker has no scale of its own, so the model's radius of 1
    // is what is seen.
    body.Size = glm::vec3(1.0f);
}

void TPlayerNPC::CreateOven(TGLScene& scene, TGLMaterialLibrary& library, physics::TGLDCEManager& dceManager) {
    Oven = &scene.Objects().AddNewChild<TGLFreeForm>();
    Dress(*Oven, "Models\\pech.3ds", library, "Pech", 90.0f);
    Oven->Position.x = -5.0f;
    Oven->Position.y = 2.5f;
    // Works on the mesh Dress has just loaded, so it has to stay below that call.
    Oven->BuildOctree(3);
    physics::TGLDCEStatic& body = dce::GetOrCreateDCEStatic(*Oven);
    body.Friction = 20.0f;
    body.SetManager(&dceManager);
    // The collision shape comes from the oven's own mesh, which is why no Shape or Size is
    // assigned as for the marker and the cube.
    dce::SetFreeformFromMesh(body, *Oven, 3);
}

void TPlayerNPC::CreateTerrainCube(TGLScene& scene, TGLMaterialLibrary& library, physics::TGLDCEManager& dceManager) {
    TerrainCube = &scene.Objects().AddNewChild<TGLFreeForm>();
    Dress(*TerrainCube, "Models\\TerCub.3ds", library, "CubTer", 90.0f);
    physics::TGLDCEStatic& body = dce::GetOrCreateDCEStatic(*TerrainCube);
    body.Friction = 20.0f;
    body.SetManager(&dceManager);
    body.Shape = physics::csBox;
    // Set by hand, not measured from the model, so a terrain model of another size needs a new
    // value here.
    body.Size = glm::vec3(5.0f);
}

void TPlayerNPC::CreateGems(TGLScene& scene, TGLMaterialLibrary& library,
                            physics::TCollisionManager& collisionManager) {
    // All three must exist before the table below, which copies these pointers.
    SpeedGem = &scene.Objects().AddNewChild<TGLFreeForm>();
    JumpGem = &scene.Objects().AddNewChild<TGLFreeForm>();
    PowerGem = &scene.Objects().AddNewChild<TGLFreeForm>();
    const struct {
        TGLFreeForm* gem;
        const char* model;
        const char* material;
    } gems[] = {{SpeedGem, "Models\\Bril01.3ds", "BrillSpeed"},
                {JumpGem, "Models\\Bril02.3ds", "BrillJump"},
                {PowerGem, "Models\\Bril03.3ds", "BrillPower"}};
    for (const auto& g : gems) {
        Dress(*g.gem, g.model, library, g.material, 90.0f);
        // At 0.75 a gem reaches 0.375 from its centre along each axis and about 0.65 at a corner,
        // inside the ball's radius of 1. Hung 1.5 above the ball's centre, its underside is at
        // 1.125, a gap of 0.125 over the ball.
        g.gem->Scale = glm::vec3(kGemScale);
        physics::TGLBCollision& member = dce::GetOrCreateCollision(*g.gem);
        // Tested as the point at its position, against the hero's cube.
        member.BoundingMode = physics::cbmPoint;
        member.GroupIndex = 0;
        member.SetManager(&collisionManager);
    }
}

}  // namespace rolvane
