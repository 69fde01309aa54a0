#pragma once
// What a physics body needs from the scene object that carries it.
//
// A scene object implements PhysicsOwner (directly or through a small
// adapter) and hands itself to the bodies it owns. Bodies keep a plain
// reference, so an owner must outlive its bodies: the usual shape is the
// object holding its bodies as members or behaviours.
//
// Plugging into a scene: the object's DCE behaviour holds a TGLDCEDynamic
// and, when the object progresses in the cadencer's order (children first,
// then behaviours), calls body.DoProgress(deltaTime); statics need no step.
// A game that steps by hand sets the manager's ManualStep and calls
// manager.Step(deltaTime) instead. The collision manager's check is called
// by the game (TCollisionManager::CheckCollisions).
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace scene::physics {

class PhysicsOwner {
public:
    virtual ~PhysicsOwner() = default;

    // Local-to-world transform: rotation, scale and translation.
    virtual glm::mat4 absoluteMatrix() const = 0;
    virtual glm::vec3 absolutePosition() const;
    // Moves the object so that its origin lies at this world point.
    virtual void setAbsolutePosition(const glm::vec3& position) = 0;
    // Half extents of the object's own box in its local axes (before the
    // object's scale); the collision manager's cube mode tests this box.
    virtual glm::vec3 localBoundingHalfExtents() const;
};

// A stand-alone owner for tests, tools and bodies that have no scene object.
class PlainOwner final : public PhysicsOwner {
public:
    PlainOwner() = default;
    explicit PlainOwner(const glm::vec3& at) : position(at) {}

    glm::mat4 absoluteMatrix() const override;
    glm::vec3 absolutePosition() const override { return position; }
    void setAbsolutePosition(const glm::vec3& at) override { position = at; }
    glm::vec3 localBoundingHalfExtents() const override { return halfExtents; }

    glm::vec3 position{0.0f};
    glm::mat3 rotation{1.0f};
    glm::vec3 scale{1.0f};
    glm::vec3 halfExtents{0.5f};
    int tag = 0;  // free for the caller, e.g. to mark a hit in a test
};

}  // namespace scene::physics
