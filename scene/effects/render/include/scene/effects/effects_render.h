#pragma once
// Teaches the scene renderer to draw particle renderers and shadow volumes.
// Call once before rendering (repeating is harmless).
namespace scene::effects {

void RegisterEffectRenderers();

}  // namespace scene::effects
