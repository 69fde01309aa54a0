#pragma once
// How much anisotropic filtering a material that asks for it gets.
//
// On a graphics card anisotropic filtering is nearly free; on a software
// rasteriser (Mesa's llvmpipe, softpipe) it costs more than all the rest of
// the texturing together and halves the frame rate, so there it falls back
// to the material's plain mipmapped filtering. The environment variable
// SCENE_TEXTURE_ANISOTROPY (a number from 1 to 16; 1 turns it off) sets the
// level on any driver.
#include <string_view>

namespace scene::render {

inline constexpr float kDefaultAnisotropy = 4.0f;

// rendererName: the driver's GL_RENDERER text; overrideText: the variable's
// value or null; supported: the driver has anisotropic filtering. Returns
// the level to set (1: none).
float TextureAnisotropy(std::string_view rendererName, const char* overrideText, bool supported);

}  // namespace scene::render
