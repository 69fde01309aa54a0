/*
 * Passes a body's questions and moves straight to its scene object, keeping no copy of the frame,
 * so both see the same position.
 */
#include "scene/dce/scene_object_owner.h"

namespace scene::dce {

glm::mat4 SceneObjectOwner::absoluteMatrix() const { return object_->AbsoluteMatrix(); }

glm::vec3 SceneObjectOwner::absolutePosition() const { return object_->AbsolutePosition(); }

void SceneObjectOwner::setAbsolutePosition(const glm::vec3& position) { object_->SetAbsolutePosition(position); }

glm::vec3 SceneObjectOwner::localBoundingHalfExtents() const {
    if (const auto* cube = dynamic_cast<const TGLDummyCube*>(object_)) return glm::vec3(cube->CubeSize * 0.5f);
    return glm::vec3(0.5f);
}

// An owner of another class, such as a PlainOwner, fails the cast and gives nullptr.
TGLBaseSceneObject* SceneObjectOf(physics::PhysicsOwner& owner) {
    if (auto* adapter = dynamic_cast<SceneObjectOwner*>(&owner)) return &adapter->Object();
    return nullptr;
}

}  // namespace scene::dce
