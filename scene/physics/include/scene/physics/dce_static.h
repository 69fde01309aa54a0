#pragma once
// TGLDCEStatic: a body that never moves by itself: a box, an ellipsoid or a
// free-form (the triangles given to it, searched through an octree).
// Position and orientation come from the owner; box and ellipsoid sizes are
// in world units (the owner's scale does not change them), while a
// free-form's triangles follow the owner's whole transform.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "scene/physics/dce_types.h"
#include "scene/physics/triangle_octree.h"

namespace scene::physics {

class TGLDCEManager;

class TGLDCEStatic {
public:
    // Called when a moving body of the manager touches this one.
    using CollisionEvent = std::function<void(TGLDCEStatic& sender, PhysicsOwner& objectHit, const TDCECollision&)>;

    explicit TGLDCEStatic(PhysicsOwner& owner);
    ~TGLDCEStatic();
    TGLDCEStatic(const TGLDCEStatic&) = delete;
    TGLDCEStatic& operator=(const TGLDCEStatic&) = delete;

    void SetManager(TGLDCEManager* manager);
    TGLDCEManager* Manager() const { return manager_; }
    PhysicsOwner& Owner() const { return *owner_; }

    bool Active = true;
    bool Solid = true;  // a body that is not solid is reported but not blocked
    int Layer = 0;
    float Friction = 1.0f;
    float BounceFactor = 0.0f;
    TDCEShape Shape = csEllipsoid;
    glm::vec3 Size{1.0f};
    CollisionEvent OnCollision;

    // Triangles of a free-form, in the owner's local space. Triangles with an
    // index past the positions, without area or with a coordinate that is
    // not finite are dropped (and counted). octreeDepth is clamped to 0..5.
    void SetFreeformMesh(const TriangleMesh& mesh, int octreeDepth = 3);
    std::size_t FreeformTriangleCount() const { return localTriangles_.size(); }
    std::size_t DroppedTriangleCount() const { return droppedTriangles_; }
    int OctreeDepth() const { return octreeDepth_; }

    // World triangles and their octree; rebuilt when the owner's transform
    // has changed. Empty when the transform is not finite.
    const std::vector<Triangle>& WorldTriangles();
    const TriangleOctree& WorldOctree();

    std::weak_ptr<const char> LifeToken() const { return alive_; }

private:
    friend class TGLDCEManager;

    void refreshWorldMesh();

    PhysicsOwner* owner_;
    TGLDCEManager* manager_ = nullptr;
    std::vector<Triangle> localTriangles_;
    std::size_t droppedTriangles_ = 0;
    int octreeDepth_ = 3;
    std::vector<Triangle> worldTriangles_;
    TriangleOctree octree_;
    glm::mat4 builtFor_{0.0f};
    bool worldDirty_ = true;
    std::shared_ptr<const char> alive_ = std::make_shared<const char>(0);
};

}  // namespace scene::physics
