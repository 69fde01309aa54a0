#pragma once
// Basic value types of the scene layer. Matrices use glm's memory layout:
// m[0], m[1], m[2] are an object's left, up and direction axes and m[3] its
// position, which is the row-vector layout (rows = axes, row 3 = position)
// that the games' tag maths is written in.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace scene {

using TAffineVector = glm::vec3;
using TVector = glm::vec4;
using TMatrix = glm::mat4;
using TColorVector = glm::vec4;  // red, green, blue, alpha in 0..1

// One cadencer step: seconds since the previous step and the new time.
struct TProgressTimes {
    double deltaTime = 0.0;
    double newTime = 0.0;
};

inline constexpr TColorVector clrWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr TColorVector clrBlack{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace scene
