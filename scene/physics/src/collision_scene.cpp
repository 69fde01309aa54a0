/*
 * Collects what a moving body could hit within a world box and sweeps the body's path against it.
 * Gathering filters bodies by activity, layer and reach, then stores their surfaces as triangles
 * or ellipsoids in the mover's ellipsoid space, where the mover is a unit sphere. Each shape
 * carries an index into the obstacle list, which holds the owner, the surface properties and
 * whether the obstacle blocks. The indices hold only until the next gathering clears the scene.
 */
#include "collision_scene.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "scene/physics/dce_dynamic.h"
#include "scene/physics/dce_manager.h"
#include "scene/physics/dce_static.h"
#include "scene/physics/physics_owner.h"

namespace scene::physics::detail {

namespace {

constexpr float kMinRadius = 1e-3f;

// Static sizes: negative means the same as positive, not finite means none.
glm::vec3 safeExtent(const glm::vec3& size) {
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) out[i] = std::isfinite(size[i]) ? std::fabs(size[i]) : 0.0f;
    return out;
}

Aabb boxAround(const glm::vec3& center, const glm::vec3& half) { return {center - half, center + half}; }

void addTriangle(CollisionScene& out, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const Frame& frame,
                 int obstacle) {
    SweepTriangle tri;
    tri.a = frame.toEllipsoid(a);
    tri.b = frame.toEllipsoid(b);
    tri.c = frame.toEllipsoid(c);
    tri.obstacle = obstacle;
    // The normal comes from the world edges, which keeps flat floors exactly
    // flat for bodies far smaller than the triangles.
    glm::vec3 worldNormal;
    // Taking the origin off first keeps the edges precise far from the world's centre. A triangle
    // that yields no normal is left out of the scene.
    if (!triangleNormal(a - frame.origin, b - frame.origin, c - frame.origin, worldNormal)) return;
    // Points are divided by the radii, so normals must be multiplied by them to stay perpendicular
    // to the surface. With radii (1,2,1), the normal (0.6,0.8,0) becomes (0.6,1.6,0), which
    // normalizes to about (0.35,0.94,0).
    const glm::vec3 n = worldNormal * frame.radii;
    const float length = glm::length(n);
    if (!(length > 0.0f) || !std::isfinite(length)) return;
    tri.normal = n / length;
    out.triangles.push_back(tri);
}

// Orientation of a transform without its scale; identity when it has none.
glm::mat3 orientation(const glm::mat4& m) {
    glm::mat3 r(1.0f);
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 axis(m[i]);
        const float length = glm::length(axis);
        // Each axis is judged alone: a collapsed one keeps its identity column while the others
        // still follow the transform.
        if (length > 1e-12f) r[i] = axis / length;
    }
    return r;
}

int addObstacle(CollisionScene& out, Obstacle obstacle) {
    out.obstacles.push_back(std::move(obstacle));
    // Shapes keep this index rather than a pointer, since the vector may move its elements as it
    // grows.
    return static_cast<int>(out.obstacles.size()) - 1;
}

Obstacle staticObstacle(TGLDCEStatic& body, bool moverSolid) {
    Obstacle o;
    o.owner = &body.Owner();
    o.staticBody = &body;
    // The life token lets the event code notice that a handler has freed this body before its
    // pointers are used again.
    o.alive = body.LifeToken();
    o.friction = std::isfinite(body.Friction) ? std::max(0.0f, body.Friction) : 0.0f;
    o.bounceFactor = std::isfinite(body.BounceFactor) ? std::clamp(body.BounceFactor, 0.0f, 1.0f) : 0.0f;
    // An obstacle that does not block is still gathered, because crossing it is reported as a
    // contact.
    o.blocks = moverSolid && body.Solid;
    return o;
}

void gatherBox(TGLDCEStatic& body, bool moverSolid, const Frame& frame, const Aabb& area, CollisionScene& out) {
    const glm::mat4 m = body.Owner().absoluteMatrix();
    if (!isFinite(m)) return;
    const glm::mat3 r = orientation(m);
    // For a box, Size is the full edge length, whereas an ellipsoid uses it as radii. The owner's
    // scale has no effect, as only the orientation is taken from its matrix.
    const glm::vec3 half = safeExtent(body.Size) * 0.5f;
    const glm::vec3 center(m[3]);
    // Half size of the world-aligned box around the rotated one. With half (2,1,1) turned 45°
    // about z, x reaches 0.707 · 2 + 0.707 · 1 ≈ 2.12.
    const glm::vec3 reach = glm::abs(r[0]) * half.x + glm::abs(r[1]) * half.y + glm::abs(r[2]) * half.z;
    if (!boxAround(center, reach).overlaps(area)) return;

    glm::vec3 corner[8];
    // Bits of the index choose the signs: corner 5 is 1 + 4, so it lies at +x, −y, +z.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        corner[i] = center + r * (sign * half);
    }
    // Two triangles per face, corners numbered by the sign bits (x 1, y 2, z 4).
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    // Registered only after the reach test, and once for the whole box, so that its triangles
    // count as one obstacle.
    const int obstacle = addObstacle(out, staticObstacle(body, moverSolid));
    for (const auto& f : kFaces) {
        addTriangle(out, corner[f[0]], corner[f[1]], corner[f[2]], frame, obstacle);
        addTriangle(out, corner[f[0]], corner[f[2]], corner[f[3]], frame, obstacle);
    }
}

void gatherEllipsoid(TGLDCEStatic& body, bool moverSolid, const Frame& frame, const Aabb& area, CollisionScene& out) {
    // Only the position is read, so the ellipsoid stays aligned with the world axes however its
    // owner is turned.
    const glm::vec3 center = body.Owner().absolutePosition();
    if (!isFinite(center)) return;
    const glm::vec3 half = safeExtent(body.Size);
    if (!boxAround(center, half).overlaps(area)) return;
    SweepEllipsoid e;
    e.center = frame.toEllipsoid(center);
    // The mover's own unit radius is added to the obstacle, so the sweep can treat the mover as a
    // point. An obstacle radius of 2 and a mover radius of 0.5 give 4 + 1 = 5, which is 2.5 in
    // world units.
    e.radii = half / frame.radii + 1.0f;
    e.obstacle = addObstacle(out, staticObstacle(body, moverSolid));
    out.ellipsoids.push_back(e);
}

void gatherFreeform(TGLDCEStatic& body, bool moverSolid, const Frame& frame, const Aabb& area, CollisionScene& out) {
    const std::vector<Triangle>& triangles = body.WorldTriangles();
    if (triangles.empty()) return;
    out.indices.clear();
    body.WorldOctree().query(area, out.indices);
    if (out.indices.empty()) return;
    const int obstacle = addObstacle(out, staticObstacle(body, moverSolid));
    for (std::uint32_t i : out.indices) {
        const Triangle& t = triangles[i];
        const Aabb box{glm::min(t[0], glm::min(t[1], t[2])), glm::max(t[0], glm::max(t[1], t[2]))};
        // The octree's candidates are checked against the area one by one. If none passes, the
        // obstacle stays without triangles and sweeps find nothing for it.
        if (!box.overlaps(area)) continue;
        addTriangle(out, t[0], t[1], t[2], frame, obstacle);
    }
}

}  // namespace

bool isFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool isFinite(const glm::mat4& m) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (!std::isfinite(m[i][j])) return false;
        }
    }
    return true;
}

// Unlike safeExtent, this keeps a lower bound, because frames divide by the result: (−2, NaN, 0)
// becomes (2, 0.001, 0.001).
glm::vec3 safeRadii(const glm::vec3& size) {
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) {
        const float r = std::isfinite(size[i]) ? std::fabs(size[i]) : 0.0f;
        out[i] = std::max(r, kMinRadius);
    }
    return out;
}

void CollisionScene::clear() {
    obstacles.clear();
    triangles.clear();
    ellipsoids.clear();
    indices.clear();
}

// The same hit passes through every sweep, so the result is the earliest contact only as long as
// each sweep replaces it with nothing later.
SweepHit CollisionScene::nearest(const glm::vec3& start, const glm::vec3& move) const {
    SweepHit hit;
    for (const SweepTriangle& t : triangles) {
        if (obstacles[static_cast<std::size_t>(t.obstacle)].blocks) sweepTriangle(start, move, t, hit);
    }
    for (const SweepEllipsoid& e : ellipsoids) {
        if (obstacles[static_cast<std::size_t>(e.obstacle)].blocks) sweepEllipsoid(start, move, e, hit);
    }
    return hit;
}

SweepHit CollisionScene::against(int obstacle, const glm::vec3& start, const glm::vec3& move) const {
    SweepHit hit;
    for (const SweepTriangle& t : triangles) {
        // The blocks flag is not looked at here, which is what lets a move find the bodies it
        // passes through.
        if (t.obstacle == obstacle) sweepTriangle(start, move, t, hit);
    }
    for (const SweepEllipsoid& e : ellipsoids) {
        if (e.obstacle == obstacle) sweepEllipsoid(start, move, e, hit);
    }
    return hit;
}

void gatherCollisionScene(const TGLDCEManager& manager, const TGLDCEDynamic& mover, const Frame& frame,
                          const Aabb& area, CollisionScene& out) {
    // Clearing the vectors keeps their capacity, so a scene reused from move to move seldom
    // allocates.
    out.clear();
    for (TGLDCEStatic* body : manager.Statics()) {
        if (body == nullptr || !body->Active) continue;
        if (!layersMeet(manager.LayerRule, mover.Layer, body->Layer)) continue;
        switch (body->Shape) {
            case csBox: gatherBox(*body, mover.Solid, frame, area, out); break;
            case csEllipsoid: gatherEllipsoid(*body, mover.Solid, frame, area, out); break;
            case csFreeform: gatherFreeform(*body, mover.Solid, frame, area, out); break;
        }
    }
    for (TGLDCEDynamic* body : manager.Dynamics()) {
        // The list can hold null entries while a manager step is running, since bodies removed
        // then leave holes. The mover is skipped so that it does not hit itself.
        if (body == nullptr || body == &mover || !body->Active) continue;
        if (!layersMeet(manager.LayerRule, mover.Layer, body->Layer)) continue;
        const glm::vec3 center = body->Owner().absolutePosition();
        if (!isFinite(center)) continue;
        // Uses the same radii the body has when it moves itself. For this sweep it stands still at
        // its present position.
        const glm::vec3 half = safeRadii(body->Size);
        if (!boxAround(center, half).overlaps(area)) continue;
        Obstacle o;
        o.owner = &body->Owner();
        o.dynamicBody = body;
        o.alive = body->LifeToken();
        o.friction = std::isfinite(body->Friction) ? std::max(0.0f, body->Friction) : 0.0f;
        o.bounceFactor = std::isfinite(body->BounceFactor) ? std::clamp(body->BounceFactor, 0.0f, 1.0f) : 0.0f;
        o.blocks = mover.Solid && body->Solid;
        SweepEllipsoid e;
        e.center = frame.toEllipsoid(center);
        e.radii = half / frame.radii + 1.0f;
        e.obstacle = addObstacle(out, std::move(o));
        out.ellipsoids.push_back(e);
    }
}

}  // namespace scene::physics::detail
