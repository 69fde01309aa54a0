#pragma once
// TLevelOne: the game's only level, 82 copies of the terrain cube, each a
// solid DCE box. The shape is fixed here; there is no level file.
#include "scene/core/objects.h"
#include "scene/core/scene.h"
#include "scene/physics/dce_manager.h"

namespace rolvane {

// A straight run of blocks: block k (1 … Count) stands at
// (X0 + DX·k, Y0 + DY·k, Z).
struct TBlockRun {
    int Count;
    float X0, DX;
    float Y0, DY;
    float Z;
};

// The runs in building order. Three places get a block from two runs each:
// (170, −15), (115, −20) and (125, −15); both blocks are kept.
extern const TBlockRun kLevelOneRuns[19];

class TLevelOne {
public:
    TLevelOne(scene::TGLScene& scene, scene::physics::TGLDCEManager& dceManager,
              scene::TGLBaseSceneObject& terrainCube);

    scene::TGLProxyObject* LastBlock = nullptr;

private:
    void BuildLevel(scene::TGLScene& scene, scene::TGLBaseSceneObject& terrainCube,
                    scene::physics::TGLDCEManager& dceManager);
};

}  // namespace rolvane
