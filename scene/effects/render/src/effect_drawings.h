#pragma once
// The object renderers this library registers with the scene renderer.
#include "scene/render/renderer.h"

namespace scene::effects {

void DrawParticleRenderer(TGLBaseSceneObject& object, const TMatrix& world, render::Renderer& renderer);
void DrawShadowVolume(TGLBaseSceneObject& object, const TMatrix& world, render::Renderer& renderer);

}  // namespace scene::effects
