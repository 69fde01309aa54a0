#pragma once
// TPlayerNPC: makes every model of the game except the level blocks and the
// sky, and keeps a reference to each for the rules.
#include <string>

#include "scene/core/actor.h"
#include "scene/core/material.h"
#include "scene/core/mesh.h"
#include "scene/core/scene.h"
#include "scene/physics/collision_manager.h"
#include "scene/physics/dce_manager.h"

namespace rolvane {

class TPlayerNPC {
public:
    // Loads the models from programFolder + "Models\..."; throws when a model
    // file is missing or damaged.
    TPlayerNPC(const std::string& programFolder, scene::TGLDummyCube& playerHolder, scene::TGLDummyCube& monsterHolder,
               scene::TGLMaterialLibrary& library, scene::TGLScene& scene, scene::physics::TGLDCEManager& dceManager,
               scene::physics::TCollisionManager& collisionManager);

    scene::TGLActor* Hero = nullptr;
    scene::TGLActor* Monster = nullptr;
    scene::TGLActor* WinMarker = nullptr;
    scene::TGLFreeForm* Oven = nullptr;
    scene::TGLFreeForm* TerrainCube = nullptr;
    scene::TGLFreeForm* SpeedGem = nullptr;
    scene::TGLFreeForm* PowerGem = nullptr;
    scene::TGLFreeForm* JumpGem = nullptr;

private:
    void CreateHero(scene::TGLDummyCube& holder, scene::TGLMaterialLibrary& library);
    void CreateMonster(scene::TGLDummyCube& holder, scene::TGLMaterialLibrary& library);
    void CreateWinMarker(scene::TGLScene& scene, scene::TGLMaterialLibrary& library,
                         scene::physics::TGLDCEManager& dceManager);
    void CreateOven(scene::TGLScene& scene, scene::TGLMaterialLibrary& library,
                    scene::physics::TGLDCEManager& dceManager);
    void CreateTerrainCube(scene::TGLScene& scene, scene::TGLMaterialLibrary& library,
                           scene::physics::TGLDCEManager& dceManager);
    void CreateGems(scene::TGLScene& scene, scene::TGLMaterialLibrary& library,
                    scene::physics::TCollisionManager& collisionManager);

    // Steps 2 to 4 of every object: model, libraries and material, pitch 90
    // then the roll.
    void Dress(scene::TGLBaseMesh& object, const std::string& modelFile, scene::TGLMaterialLibrary& library,
               const std::string& materialName, float roll) const;

    std::string programFolder_;
};

// The hero model's "no" animation: the 12 frames that follow the 16 frames
// of one roll. The rules only switch to it; the actor is given no play mode,
// so its first frame, the ball at rest, is held while the hero stands.
inline constexpr int kNoAnimationFirstFrame = 16;
inline constexpr int kNoAnimationLastFrame = 27;

// The balls are drawn at the size of their DCE bodies. The ball model (hero,
// monster, win marker) has radius 1, the radius of the hero's and the
// marker's DCE ellipsoids; the monster's holder doubles it and its own scale
// makes it the radius 3 of the holder's ellipsoid.
// A gem is taken when its position lies inside the hero's cube of size 1
// (0.5 on each side of the ball's centre), so the ball covers much of a gem
// before it takes it. Each gem model fills the unit box (-0.5 .. 0.5); at
// this scale a gem the ball's centre passes through is hidden inside the
// ball, and a gem hung 1.5 above a ball's centre (as every gem over a ledge
// is) shows a gap over the rolling ball and is taken with a jump.
inline constexpr float kBallRadius = 1.0f;
inline constexpr float kMonsterModelScale = 1.5f;
inline constexpr float kGemScale = 0.75f;

}  // namespace rolvane
