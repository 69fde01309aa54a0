/*
 * Ties a collision member to a scene object through an owner adapter, and turns the manager's
 * contact events back into events about scene objects.
 */
#include "scene/dce/collision_behaviour.h"

#include <utility>

namespace scene::dce {

TGLBCollisionBehaviour::TGLBCollisionBehaviour(TGLBaseSceneObject& owner)
    : TGLBehaviour(owner), adapter_(owner), member_(adapter_) {}

TGLBCollisionBehaviour::~TGLBCollisionBehaviour() { member_.SetManager(nullptr); }

physics::TGLBCollision& GetOrCreateCollision(TGLBaseSceneObject& object) {
    return object.GetOrCreateBehaviour<TGLBCollisionBehaviour>().Member();
}

physics::TCollisionManager::CollisionEvent MakeCollisionEvent(SceneCollisionEvent handler) {
    return [handler = std::move(handler)](physics::TCollisionManager& sender, physics::PhysicsOwner& a,
                                          physics::PhysicsOwner& b) {
        TGLBaseSceneObject* first = SceneObjectOf(a);
        TGLBaseSceneObject* second = SceneObjectOf(b);
        // A contact in which either side has no scene object behind it is dropped without a call.
        if (first && second) handler(sender, *first, *second);
    };
}

}  // namespace scene::dce
