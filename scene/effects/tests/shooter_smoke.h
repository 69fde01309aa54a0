#pragma once
// The shooter's smoke settings, for test and demo scenes; the picture size
// and particle size are scaled to each small view.
#include "scene/effects/particle_fx.h"

namespace scene::effects {

inline void SetUpShooterSmoke(TGLPerlinPFXManager& manager, int texMapSize, float particleSize) {
    manager.Friction = 10;
    manager.TexMapSize = texMapSize;
    manager.Smoothness = 2;
    manager.NoiseSeed = 78943;
    manager.NoiseScale = 200;
    manager.NoiseAmplitude = 10;
    manager.ParticleSize = particleSize;
    manager.SpritesPerTexture = sptFour;
    manager.ColorInner = {0.984f, 0.882f, 0.733f, 1.0f};
    manager.ColorOuter = {0, 0, 0, 0};
    manager.LifeColors = {{{0, 0, 0, 0}, {0.812f, 0.753f, 0.58f, 1.0f}, 1.0, 5.0f}};
}

}  // namespace scene::effects
