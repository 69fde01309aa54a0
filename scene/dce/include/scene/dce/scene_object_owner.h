#pragma once
// The adapter that lets a scene object carry physics bodies: the bodies see
// the object's absolute frame and move it by its absolute position.
#include "scene/core/scene_object.h"
#include "scene/physics/physics_owner.h"

namespace scene::dce {

class SceneObjectOwner final : public physics::PhysicsOwner {
public:
    explicit SceneObjectOwner(TGLBaseSceneObject& object) : object_(&object) {}

    glm::mat4 absoluteMatrix() const override;
    glm::vec3 absolutePosition() const override;
    void setAbsolutePosition(const glm::vec3& position) override;
    // A dummy cube's box is its cube; other objects use a unit cube.
    glm::vec3 localBoundingHalfExtents() const override;

    TGLBaseSceneObject& Object() const { return *object_; }

private:
    TGLBaseSceneObject* object_;
};

// The scene object behind a physics owner, or nullptr when the owner is not
// a scene object (a stand-alone body).
TGLBaseSceneObject* SceneObjectOf(physics::PhysicsOwner& owner);

}  // namespace scene::dce
