#pragma once
// TSkyEarth: the blue sky dome above and the brown ground dome below, first
// and second among the scene's top-level objects so they are drawn first.
#include "scene/core/cadencer.h"
#include "scene/core/objects.h"

namespace rolvane {

class TSkyEarth {
public:
    explicit TSkyEarth(scene::TGLCadencer& cadencer);

    scene::TGLSkyDome* Sky = nullptr;
    scene::TGLSkyDome* Earth = nullptr;
};

}  // namespace rolvane
