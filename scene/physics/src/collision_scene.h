#pragma once
// The obstacles one moving body can meet during one move, gathered once per
// move from the area the move can reach and kept in its ellipsoid space.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "ellipsoid_sweep.h"
#include "scene/physics/triangle_octree.h"

namespace scene::physics {
class PhysicsOwner;
class TGLDCEManager;
class TGLDCEStatic;
class TGLDCEDynamic;
}  // namespace scene::physics

namespace scene::physics::detail {

struct Obstacle {
    PhysicsOwner* owner = nullptr;
    TGLDCEStatic* staticBody = nullptr;  // exactly one of the two is set
    TGLDCEDynamic* dynamicBody = nullptr;
    std::weak_ptr<const char> alive;
    float friction = 0.0f;
    float bounceFactor = 0.0f;
    bool blocks = true;  // both bodies solid
};

struct CollisionScene {
    std::vector<Obstacle> obstacles;
    std::vector<SweepTriangle> triangles;
    std::vector<SweepEllipsoid> ellipsoids;
    std::vector<std::uint32_t> indices;  // octree query results

    void clear();
    // Earliest contact with a blocking obstacle along the move.
    SweepHit nearest(const glm::vec3& start, const glm::vec3& move) const;
    // Earliest contact with one given obstacle along the move.
    SweepHit against(int obstacle, const glm::vec3& start, const glm::vec3& move) const;
};

// The moving body's ellipsoid space: world points relative to where the
// move starts (which keeps small bodies precise far from the origin),
// divided by the body's radii.
struct Frame {
    glm::vec3 origin{0.0f};
    glm::vec3 radii{1.0f};

    glm::vec3 toEllipsoid(const glm::vec3& world) const { return (world - origin) / radii; }
    glm::vec3 toWorld(const glm::vec3& ellipsoid) const { return origin + ellipsoid * radii; }
};

// Radii of a dynamic body made safe to divide by.
glm::vec3 safeRadii(const glm::vec3& size);
bool isFinite(const glm::vec3& v);
bool isFinite(const glm::mat4& m);

// Fills `out` with what `mover` can meet inside the world box.
void gatherCollisionScene(const TGLDCEManager& manager, const TGLDCEDynamic& mover, const Frame& frame,
                          const Aabb& area, CollisionScene& out);

}  // namespace scene::physics::detail
