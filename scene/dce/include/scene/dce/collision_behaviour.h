#pragma once
// Bounding-volume collision members as behaviours of scene objects, and a
// collision manager event that hands back the scene objects.
#include <functional>

#include "scene/core/scene_object.h"
#include "scene/dce/scene_object_owner.h"
#include "scene/physics/collision_manager.h"

namespace scene::dce {

class TGLBCollisionBehaviour final : public TGLBehaviour {
public:
    explicit TGLBCollisionBehaviour(TGLBaseSceneObject& owner);
    ~TGLBCollisionBehaviour() override;

    physics::TGLBCollision& Member() { return member_; }
    void OwnerFreeing() override { member_.SetManager(nullptr); }

private:
    SceneObjectOwner adapter_;
    physics::TGLBCollision member_;
};

physics::TGLBCollision& GetOrCreateCollision(TGLBaseSceneObject& object);

// Pairs whose owners are not both scene objects are not reported.
using SceneCollisionEvent =
    std::function<void(physics::TCollisionManager& sender, TGLBaseSceneObject& object1, TGLBaseSceneObject& object2)>;
physics::TCollisionManager::CollisionEvent MakeCollisionEvent(SceneCollisionEvent handler);

}  // namespace scene::dce
