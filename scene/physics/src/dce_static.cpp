/*
 * Keeps a static collider's mesh in two forms: cleaned local triangles, and world triangles with
 * an octree over them. SetFreeformMesh filters the input and only marks the world form as stale.
 * WorldTriangles and WorldOctree both pass through refreshWorldMesh, which rebuilds the pair when
 * the mesh or the owner's matrix has changed, so a moved owner is noticed at the next access.
 */
#include "scene/physics/dce_static.h"

#include <cmath>

#include "collision_scene.h"
#include "ellipsoid_sweep.h"
#include "scene/physics/dce_manager.h"
#include "scene/physics/physics_owner.h"

namespace scene::physics {

TGLDCEStatic::TGLDCEStatic(PhysicsOwner& owner) : owner_(&owner) {}

TGLDCEStatic::~TGLDCEStatic() { SetManager(nullptr); }

void TGLDCEStatic::SetManager(TGLDCEManager* manager) {
    // Setting the same manager again must not remove and re-add this body.
    if (manager == manager_) return;
    if (manager_ != nullptr) manager_->removeStatic(*this);
    manager_ = manager;
    if (manager_ != nullptr) manager_->addStatic(*this);
}

void TGLDCEStatic::SetFreeformMesh(const TriangleMesh& mesh, int octreeDepth) {
    localTriangles_.clear();
    droppedTriangles_ = 0;
    octreeDepth_ = octreeDepth;
    // Seven indices give two whole triangles, and the leftover index counts as one dropped
    // triangle.
    const std::size_t count = mesh.indices.size() / 3;
    droppedTriangles_ += mesh.indices.size() % 3 != 0 ? 1 : 0;  // a trailing partial triangle
    localTriangles_.reserve(count);
    for (std::size_t t = 0; t < count; ++t) {
        Triangle tri;
        bool valid = true;
        for (int corner = 0; corner < 3 && valid; ++corner) {
            const std::uint32_t index = mesh.indices[t * 3 + static_cast<std::size_t>(corner)];
            valid = index < mesh.positions.size() && detail::isFinite(mesh.positions[index]);
            if (valid) tri[static_cast<std::size_t>(corner)] = mesh.positions[index];
        }
        glm::vec3 normal;
        // The order matters: after a bad index tri is only partly filled, so the area test must
        // not read it.
        if (!valid || !detail::triangleNormal(tri[0], tri[1], tri[2], normal)) {
            ++droppedTriangles_;
            continue;
        }
        localTriangles_.push_back(tri);
    }
    worldDirty_ = true;
}

const std::vector<Triangle>& TGLDCEStatic::WorldTriangles() {
    refreshWorldMesh();
    return worldTriangles_;
}

const TriangleOctree& TGLDCEStatic::WorldOctree() {
    refreshWorldMesh();
    return octree_;
}

void TGLDCEStatic::refreshWorldMesh() {
    const glm::mat4 m = owner_->absoluteMatrix();
    // The comparison is exact. A matrix holding NaN never equals itself, so it comes through here
    // on each call and leaves both results empty.
    if (!worldDirty_ && m == builtFor_) return;
    worldDirty_ = false;
    builtFor_ = m;
    worldTriangles_.clear();
    if (!detail::isFinite(m)) {
        octree_.clear();
        return;
    }
    worldTriangles_.reserve(localTriangles_.size());
    for (const Triangle& local : localTriangles_) {
        Triangle world;
        for (std::size_t i = 0; i < 3; ++i) world[i] = glm::vec3(m * glm::vec4(local[i], 1.0f));
        glm::vec3 normal;
        // A transform that flattens the mesh leaves triangles without area.
        if (detail::isFinite(world[0]) && detail::isFinite(world[1]) && detail::isFinite(world[2]) &&
            detail::triangleNormal(world[0], world[1], world[2], normal)) {
            worldTriangles_.push_back(world);
        }
    }
    // Built from the filtered world list, so octree indices refer to worldTriangles_, not to
    // localTriangles_.
    octree_.build(worldTriangles_, octreeDepth_);
}

}  // namespace scene::physics
