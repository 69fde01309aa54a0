#pragma once
// The first lines of every shader, the one thing their sources differ in per
// target: GLSL 3.30 core on the desktop's OpenGL 3.3; GLSL ES 3.00 on the
// web's WebGL 2, with high precision throughout (ES sets none for a fragment
// shader's floats). An ES compiler defines GL_ES, which the shaders test for
// what ES 3.0 lacks.
namespace scene::render {

#if defined(__EMSCRIPTEN__)
inline constexpr const char* kGlslVersion = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
inline constexpr const char* kGlslVersion = "#version 330 core\n";
#endif

}  // namespace scene::render
