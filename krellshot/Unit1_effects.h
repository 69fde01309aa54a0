#pragma once
// The particle and shadow-volume parts of the scene, kept behind a few
// small calls: the game runs without the effects library (no smoke, no
// shadows drawn) and keeps the settings the effects would use.
#include <vector>

#include "scene/core/objects.h"

namespace krellshot {

// Values every bullet's particle source copies.
struct TSmokeSourceTemplate {
    double ParticleInterval = 0.1;
    float RotationDispersion = 10.0f;
    float PositionDispersion = 1.0f;
    float VelocityDispersion = 1.0f;
};

// The particle manager's settings that the game changes.
struct TSmokeManagerState {
    int Smoothness = 2;
    int SpritesPerTexture = 4;
    int TextureMapSize = 9;
    float GlobalSpriteRotation = 0.0f;  // radians
};

// The shadow volume's switch and its two light entries.
struct TShadowVolumeState {
    bool Active = false;
    scene::TObjectRef<scene::TGLLightSource> LightSources[2];
    std::vector<scene::TObjectRef<scene::TGLBaseSceneObject>> Occluders;
};

// Gives a bullet its trail of smoke (nothing without the effects library).
void AttachBulletSmoke(scene::TGLBaseSceneObject& bullet, const TSmokeSourceTemplate& source,
                       TSmokeManagerState& manager);

}  // namespace krellshot
