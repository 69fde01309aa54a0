#include "uLevelOne.h"

#include "scene/dce/dce_behaviours.h"

namespace rolvane {

const TBlockRun kLevelOneRuns[19] = {
    {2, 0, -5, 0, 0, 0},           // starting floor, left of the terrain cube
    {8, 0, 5, 0, 0, 0},            // starting floor
    {8, 40, 5, 0, -2.5f, 0},       // half-block steps down
    {2, 80, 0, -20, -5, 0},        // short wall
    {7, 80, 5, -30, 0, 0},         // bottom floor
    {6, 120, 5, -30, 2.5f, 0},     // half-block steps up
    {4, 150, 5, -15, 0, 0},        // floor before the end wall
    {4, 170, 0, -20, 5, 0},        // end wall
    {4, 165, 0, -20, 5, 5},        // end wall, thickened
    {4, 170, 0, -20, 5, 5},        // end wall, thickened
    {5, 100, 5, -15, 0, 0},        // inner platform
    {3, 100, 5, -20, 0, 0},        // lower inner platform
    {3, 110, 5, -22.5f, 2.5f, 0},  // steps between the inner platforms
    {4, 75, 0, 5, 5, 0},           // column
    {4, 75, 0, 5, 5, 5},           // column, thickened
    {4, 80, 0, 5, 5, 5},           // column, thickened
    {5, 75, 5, 10, 0, 0},          // upper ledge
    {2, 100, 10, 10, 0, 0},        // upper ledge with gaps
    {3, 125, 5, 10, 0, 0},         // upper ledge, the monster's end
};

TLevelOne::TLevelOne(scene::TGLScene& scene, scene::physics::TGLDCEManager& dceManager,
                     scene::TGLBaseSceneObject& terrainCube) {
    BuildLevel(scene, terrainCube, dceManager);
}

void TLevelOne::BuildLevel(scene::TGLScene& scene, scene::TGLBaseSceneObject& terrainCube,
                           scene::physics::TGLDCEManager& dceManager) {
    for (const TBlockRun& run : kLevelOneRuns) {
        for (int k = 1; k <= run.Count; ++k) {
            LastBlock = &scene.Objects().AddNewChild<scene::TGLProxyObject>();
            LastBlock->MasterObject = &terrainCube;
            const auto kf = static_cast<float>(k);
            LastBlock->Position = {run.X0 + run.DX * kf, run.Y0 + run.DY * kf, run.Z};
            scene::physics::TGLDCEStatic& body = scene::dce::GetOrCreateDCEStatic(*LastBlock);
            body.Friction = 20.0f;
            body.SetManager(&dceManager);
            body.Shape = scene::physics::csBox;
            body.Size = glm::vec3(5.0f);
        }
    }
}

}  // namespace rolvane
