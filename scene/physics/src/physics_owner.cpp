/*
 * Supplies default position and bounds for owners, and composes PlainOwner's matrix.
 */
#include "scene/physics/physics_owner.h"

namespace scene::physics {

glm::vec3 PhysicsOwner::absolutePosition() const { return glm::vec3(absoluteMatrix()[3]); }

glm::vec3 PhysicsOwner::localBoundingHalfExtents() const { return glm::vec3(0.5f); }

glm::mat4 PlainOwner::absoluteMatrix() const {
    glm::mat4 m(1.0f);
    for (int column = 0; column < 3; ++column) {
        // Scaling each column applies the scale before the rotation, along the owner's own axes.
        m[column] = glm::vec4(rotation[column] * scale[column], 0.0f);
    }
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

}  // namespace scene::physics
