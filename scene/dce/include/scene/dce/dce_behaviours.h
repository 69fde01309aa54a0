#pragma once
// DCE bodies as behaviours of scene objects. A dynamic body moves when its
// object's behaviours progress (the cadencer's progress order) unless its
// manager steps manually; every body leaves its manager as soon as its
// object is freed.
#include <functional>

#include "scene/core/mesh.h"
#include "scene/core/scene_object.h"
#include "scene/dce/scene_object_owner.h"
#include "scene/physics/dce_dynamic.h"
#include "scene/physics/dce_manager.h"
#include "scene/physics/dce_static.h"

namespace scene::dce {

class TGLDCEStaticBehaviour final : public TGLBehaviour {
public:
    explicit TGLDCEStaticBehaviour(TGLBaseSceneObject& owner);
    ~TGLDCEStaticBehaviour() override;

    physics::TGLDCEStatic& Body() { return body_; }
    void OwnerFreeing() override { body_.SetManager(nullptr); }

private:
    SceneObjectOwner adapter_;  // declared before the body, which refers to it
    physics::TGLDCEStatic body_;
};

class TGLDCEDynamicBehaviour final : public TGLBehaviour {
public:
    // objectHit is null when the body hit belongs to no scene object.
    using CollisionEvent = std::function<void(TGLDCEDynamicBehaviour& sender, TGLBaseSceneObject* objectHit,
                                              const physics::TDCECollision& details)>;

    explicit TGLDCEDynamicBehaviour(TGLBaseSceneObject& owner);
    ~TGLDCEDynamicBehaviour() override;

    physics::TGLDCEDynamic& Body() { return body_; }
    // Replaces the body's collision event with one that names scene objects.
    void SetOnCollision(CollisionEvent handler);

    void DoProgress(const TProgressTimes& times) override { body_.DoProgress(times.deltaTime); }
    void OwnerFreeing() override { body_.SetManager(nullptr); }

private:
    SceneObjectOwner adapter_;
    physics::TGLDCEDynamic body_;
};

// The object's body, made (inactive settings at their defaults, no manager)
// on first use.
physics::TGLDCEStatic& GetOrCreateDCEStatic(TGLBaseSceneObject& object);
physics::TGLDCEDynamic& GetOrCreateDCEDynamic(TGLBaseSceneObject& object);
TGLDCEDynamicBehaviour& GetOrCreateDCEDynamicBehaviour(TGLBaseSceneObject& object);

// Gives a free-form static the mesh's frame-0 triangles (mesh coordinates,
// which are the owner's local space) and makes it a free-form shape.
void SetFreeformFromMesh(physics::TGLDCEStatic& body, const TGLBaseMesh& mesh, int octreeDepth);

// A manager-wide contact event in scene terms; contacts whose owners are not
// both scene objects are not reported.
using SceneDCEEvent = std::function<void(physics::TGLDCEManager& sender, TGLBaseSceneObject& object1,
                                         TGLBaseSceneObject& object2, const physics::TDCECollision& details)>;
physics::TGLDCEManager::CollisionEvent MakeDCEManagerEvent(SceneDCEEvent handler);

}  // namespace scene::dce
