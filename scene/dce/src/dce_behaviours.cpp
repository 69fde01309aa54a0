/*
 * Connects DCE bodies to scene objects in both directions. Each behaviour builds an adapter around
 * its object and a body on top of that adapter, so the body reads and moves the object through it.
 * Contact events come back with physics owners, which SceneObjectOf turns into scene objects
 * before a handler runs.
 */
#include "scene/dce/dce_behaviours.h"

#include <utility>

namespace scene::dce {

TGLDCEStaticBehaviour::TGLDCEStaticBehaviour(TGLBaseSceneObject& owner)
    : TGLBehaviour(owner), adapter_(owner), body_(adapter_) {}

TGLDCEStaticBehaviour::~TGLDCEStaticBehaviour() { body_.SetManager(nullptr); }

TGLDCEDynamicBehaviour::TGLDCEDynamicBehaviour(TGLBaseSceneObject& owner)
    : TGLBehaviour(owner), adapter_(owner), body_(adapter_) {}

TGLDCEDynamicBehaviour::~TGLDCEDynamicBehaviour() { body_.SetManager(nullptr); }

void TGLDCEDynamicBehaviour::SetOnCollision(CollisionEvent handler) {
    // Wrapping an empty handler would give the body a non-empty event that throws
    // std::bad_function_call at the first contact, so the event itself is cleared.
    if (!handler) {
        body_.OnCollision = nullptr;
        return;
    }
    body_.OnCollision = [this, handler = std::move(handler)](physics::TGLDCEDynamic&, physics::PhysicsOwner& hit,
                                                             const physics::TDCECollision& details) {
        handler(*this, SceneObjectOf(hit), details);
    };
}

physics::TGLDCEStatic& GetOrCreateDCEStatic(TGLBaseSceneObject& object) {
    return object.GetOrCreateBehaviour<TGLDCEStaticBehaviour>().Body();
}

TGLDCEDynamicBehaviour& GetOrCreateDCEDynamicBehaviour(TGLBaseSceneObject& object) {
    return object.GetOrCreateBehaviour<TGLDCEDynamicBehaviour>();
}

physics::TGLDCEDynamic& GetOrCreateDCEDynamic(TGLBaseSceneObject& object) {
    return GetOrCreateDCEDynamicBehaviour(object).Body();
}

void SetFreeformFromMesh(physics::TGLDCEStatic& body, const TGLBaseMesh& mesh, int octreeDepth) {
    physics::TriangleMesh triangles;
    for (const TMeshOctree::Triangle& t : mesh.CollectTriangles()) {
        // Corners are not shared between triangles: the second triangle starts at position 3 and
        // gets indices 3, 4, 5.
        const auto first = static_cast<std::uint32_t>(triangles.positions.size());
        triangles.positions.push_back(t.a);
        triangles.positions.push_back(t.b);
        triangles.positions.push_back(t.c);
        triangles.indices.insert(triangles.indices.end(), {first, first + 1, first + 2});
    }
    body.SetFreeformMesh(triangles, octreeDepth);
    body.Shape = physics::csFreeform;
}

physics::TGLDCEManager::CollisionEvent MakeDCEManagerEvent(SceneDCEEvent handler) {
    return [handler = std::move(handler)](physics::TGLDCEManager& sender, physics::PhysicsOwner& a,
                                          physics::PhysicsOwner& b, const physics::TDCECollision& details) {
        TGLBaseSceneObject* first = SceneObjectOf(a);
        TGLBaseSceneObject* second = SceneObjectOf(b);
        // Both sides must resolve, as the handler takes references; the per-body event passes a
        // null pointer instead.
        if (first && second) handler(sender, *first, *second, details);
    };
}

}  // namespace scene::dce
