#pragma once
// Swept unit sphere against triangles and ellipsoids, in the moving body's
// ellipsoid space (world coordinates divided by the body's radii, so the body
// is a sphere of radius 1). The time of a hit is the fraction of the
// displacement covered before touching.
#include <glm/vec3.hpp>

namespace scene::physics::detail {

struct SweepTriangle {
    glm::vec3 a{0.0f}, b{0.0f}, c{0.0f};
    glm::vec3 normal{0.0f};  // unit; either side counts as the front
    int obstacle = -1;
};

struct SweepEllipsoid {
    glm::vec3 center{0.0f};
    glm::vec3 radii{1.0f};  // already grown by the moving unit sphere
    int obstacle = -1;
};

// Contacts right at the end of a move still count, so a body that stops
// exactly touching a surface is not left without its contact.
constexpr float kEndOfMove = 1.0f + 1e-5f;

struct SweepHit {
    float time = kEndOfMove;  // only hits earlier than this are taken
    glm::vec3 normal{0.0f};   // unit, from the surface toward the sphere
    int obstacle = -1;
    bool found = false;
};

// Unit normal of a triangle, or false when it has no area (or is not finite).
bool triangleNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, glm::vec3& normal);

// Each returns true and updates `hit` when it finds a contact earlier than
// hit.time. A sphere that already overlaps counts as touching at time 0 only
// while it is moving deeper.
bool sweepTriangle(const glm::vec3& start, const glm::vec3& move, const SweepTriangle& tri, SweepHit& hit);
bool sweepEllipsoid(const glm::vec3& start, const glm::vec3& move, const SweepEllipsoid& body, SweepHit& hit);

}  // namespace scene::physics::detail
