#pragma once
// Point and oriented-box tests of the collision manager.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace scene::physics::detail {

// A box: `transform` maps local points to the world; the box spans
// −halfExtents..+halfExtents in local axes.
struct OrientedBox {
    glm::mat4 transform{1.0f};
    glm::vec3 halfExtents{0.5f};
};

bool pointInBox(const glm::vec3& point, const OrientedBox& box);
bool boxesOverlap(const OrientedBox& a, const OrientedBox& b);

}  // namespace scene::physics::detail
