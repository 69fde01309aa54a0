/*
 * Ties the types of the particle renderer and the shadow volume to their drawing functions, whose
 * unchecked casts rely on this pairing.
 */
#include <typeindex>

#include "effect_drawings.h"
#include "scene/effects/effects_render.h"
#include "scene/effects/particle_fx.h"
#include "scene/effects/shadow_volume.h"

namespace scene::effects {

void RegisterEffectRenderers() {
    render::Renderer::RegisterObjectRenderer(std::type_index(typeid(TGLParticleFXRenderer)), &DrawParticleRenderer);
    render::Renderer::RegisterObjectRenderer(std::type_index(typeid(TGLShadowVolume)), &DrawShadowVolume);
}

}  // namespace scene::effects
