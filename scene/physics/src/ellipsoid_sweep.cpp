/*
 * Finds the first contact of a moving unit sphere by solving quadratics in t, the fraction of the
 * move. One SweepHit can be carried through many obstacles: hit.time is both the best result so
 * far and the upper limit for the next test, so a later contact never replaces an earlier one.
 * sweepTriangle tries the face first and falls back to corners and edges, while sweepEllipsoid
 * needs a single quadratic.
 */
#include "ellipsoid_sweep.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/ext/vector_double3.hpp>

namespace scene::physics::detail {

namespace {

constexpr float kTiny = 1e-12f;

// Smallest root of a·t² + b·t + c = 0 in [0, maxTime), where c < 0 means
// "already overlapping" and b < 0 "getting closer".
template <typename Real>
bool lowestRoot(Real a, Real b, Real c, float maxTime, Real& root) {
    if (c < Real(0)) {
        // An overlapping sphere that moves away or stands still gets no hit, so it can leave the
        // obstacle.
        if (b >= Real(0)) return false;
        root = Real(0);
        return maxTime > 0.0f;
    }
    // Guards the division below when there is no movement, or, for an edge, movement only along
    // it.
    if (a < Real(kTiny)) return false;
    const Real determinant = b * b - Real(4) * a * c;
    if (determinant < Real(0)) return false;
    // The smaller root is the moment of entry. A start 3 away from a vertex with a move of 4
    // straight at it gives a = 16, b = -24, c = 8, so t = (24 - 8) / 32 = 0.5, where the distance
    // is 1.
    const Real t = (-b - std::sqrt(determinant)) / (Real(2) * a);
    // Written as a negation so that a NaN root is refused too.
    if (!(t >= Real(0) && t < Real(maxTime))) return false;
    root = t;
    return true;
}

glm::vec3 normalOr(const glm::vec3& v, const glm::vec3& fallback) {
    const float length = glm::length(v);
    return length > 1e-7f ? v / length : fallback;
}

// Compares against the triangle's own winding, so either vertex order works, and points on an edge
// count as inside. Any offset of p along the normal cancels out, so p need not lie in the plane.
bool insideTriangle(const glm::vec3& p, const SweepTriangle& tri) {
    const glm::vec3 n = glm::cross(tri.b - tri.a, tri.c - tri.a);
    return glm::dot(glm::cross(tri.b - tri.a, p - tri.a), n) >= 0.0f &&
           glm::dot(glm::cross(tri.c - tri.b, p - tri.b), n) >= 0.0f &&
           glm::dot(glm::cross(tri.a - tri.c, p - tri.c), n) >= 0.0f;
}

void takeHit(SweepHit& hit, float time, const glm::vec3& normal, int obstacle) {
    hit.time = time;
    hit.normal = normal;
    hit.obstacle = obstacle;
    hit.found = true;
}

// Vertices and edges are solved in double precision: long edges far from
// a small body lose everything in single precision (|p|² + 1 ≈ |p|²).
bool sweepVertex(const glm::vec3& start, const glm::vec3& move, const glm::vec3& vertex, int obstacle, SweepHit& hit) {
    const glm::dvec3 fromVertex = glm::dvec3(start) - glm::dvec3(vertex);
    const glm::dvec3 m(move);
    double t = 0.0;
    if (!lowestRoot(glm::dot(m, m), 2.0 * glm::dot(m, fromVertex), glm::dot(fromVertex, fromVertex) - 1.0, hit.time,
                    t)) {
        return false;
    }
    // Used when the sphere's centre sits on the vertex and no direction can be taken from it: the
    // normal then opposes the move.
    const glm::vec3 fallback = -normalOr(move, glm::vec3(0, 1, 0));
    takeHit(hit, static_cast<float>(t), normalOr(glm::vec3(fromVertex + m * t), fallback), obstacle);
    return true;
}

bool sweepEdge(const glm::vec3& start, const glm::vec3& move, const glm::vec3& p1, const glm::vec3& p2, int obstacle,
               SweepHit& hit) {
    const glm::dvec3 edge = glm::dvec3(p2) - glm::dvec3(p1);
    const glm::dvec3 toStart = glm::dvec3(p1) - glm::dvec3(start);
    const glm::dvec3 m(move);
    const double edgeSq = glm::dot(edge, edge);
    if (edgeSq < 1e-24) return false;
    const double edgeDotMove = glm::dot(edge, m);
    const double edgeDotToStart = glm::dot(edge, toStart);
    // Squared distance to the edge's line minus 1, scaled by edgeSq, as a
    // quadratic in t (c < 0: already inside the infinite cylinder).
    const double a = edgeSq * glm::dot(m, m) - edgeDotMove * edgeDotMove;
    // toStart runs from the sphere to p1, against the direction used for vertices, hence the
    // leading minus.
    const double b = -(edgeSq * 2.0 * glm::dot(m, toStart) - 2.0 * edgeDotMove * edgeDotToStart);
    const double c = edgeSq * (glm::dot(toStart, toStart) - 1.0) - edgeDotToStart * edgeDotToStart;
    double t = 0.0;
    if (!lowestRoot(a, b, c, hit.time, t)) return false;
    // Position of the contact on the edge, 0 at p1 and 1 at p2. Values outside that range hit only
    // the endless line, and the corners are left to sweepVertex.
    const double along = (edgeDotMove * t - edgeDotToStart) / edgeSq;
    if (along < 0.0 || along > 1.0) return false;
    const glm::dvec3 closest = glm::dvec3(p1) + edge * along;
    const glm::vec3 fallback = -normalOr(move, glm::vec3(0, 1, 0));
    takeHit(hit, static_cast<float>(t), normalOr(glm::vec3(glm::dvec3(start) + m * t - closest), fallback), obstacle);
    return true;
}

}  // namespace

bool triangleNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, glm::vec3& normal) {
    const glm::vec3 n = glm::cross(b - a, c - a);
    const float length = glm::length(n);
    // The length is twice the area. On failure normal is left unwritten.
    if (!std::isfinite(length) || length < 1e-10f) return false;
    normal = n / length;
    return true;
}

bool sweepTriangle(const glm::vec3& start, const glm::vec3& move, const SweepTriangle& tri, SweepHit& hit) {
    glm::vec3 n = tri.normal;
    float distance = glm::dot(n, start - tri.a);
    if (distance < 0.0f) {  // meshes are two-sided: face the sphere
        n = -n;
        distance = -distance;
    }
    // n faces the sphere by now, so a negative value means approaching the plane.
    const float normalSpeed = glm::dot(n, move);
    bool embedded = false;
    float t0 = 0.0f;
    if (std::fabs(normalSpeed) < 1e-9f) {
        if (distance >= 1.0f) return false;
        embedded = true;
    } else {
        // Times at which the centre is 1 in front of the plane and 1 behind it. Distance 3 and
        // speed -4 give enter = 0.5 and leave = 1. Moving away reverses the two, hence the swap.
        float enter = (1.0f - distance) / normalSpeed;
        float leave = (-1.0f - distance) / normalSpeed;
        if (enter > leave) std::swap(enter, leave);
        if (enter >= hit.time || leave < 0.0f) return false;
        t0 = std::max(enter, 0.0f);
    }

    bool found = false;
    if (!embedded && normalSpeed < 0.0f && t0 < hit.time) {
        // The point of the sphere nearest the plane at t0. If it lies within the triangle, no
        // corner or edge can be touched sooner, so the remaining tests are skipped.
        const glm::vec3 touch = start - n + move * t0;
        if (insideTriangle(touch, tri)) {
            takeHit(hit, t0, n, tri.obstacle);
            return true;
        }
    }
    // The |= runs all six tests without short-circuiting. Each success lowers hit.time, so what
    // remains in hit is the earliest contact.
    found |= sweepVertex(start, move, tri.a, tri.obstacle, hit);
    found |= sweepVertex(start, move, tri.b, tri.obstacle, hit);
    found |= sweepVertex(start, move, tri.c, tri.obstacle, hit);
    found |= sweepEdge(start, move, tri.a, tri.b, tri.obstacle, hit);
    found |= sweepEdge(start, move, tri.b, tri.c, tri.obstacle, hit);
    found |= sweepEdge(start, move, tri.c, tri.a, tri.obstacle, hit);
    return found;
}

bool sweepEllipsoid(const glm::vec3& start, const glm::vec3& move, const SweepEllipsoid& body, SweepHit& hit) {
    // Dividing by the radii turns the grown ellipsoid into a unit sphere and the moving sphere
    // into a point. t is a fraction of the move, so the scaling leaves it unchanged. No radius may
    // be zero.
    const glm::vec3 p0 = (start - body.center) / body.radii;
    const glm::vec3 w = move / body.radii;
    float t = 0.0f;
    if (!lowestRoot(glm::dot(w, w), 2.0f * glm::dot(p0, w), glm::dot(p0, p0) - 1.0f, hit.time, t)) {
        return false;
    }
    const glm::vec3 at = start + move * t - body.center;
    const glm::vec3 fallback = -normalOr(move, glm::vec3(0, 1, 0));
    // An ellipsoid's normal follows position / radii², not the position itself: with radii (2, 1,
    // 1), the surface point (1.2, 0.8, 0) gives the direction (0.3, 0.8, 0).
    takeHit(hit, t, normalOr(at / (body.radii * body.radii), fallback), body.obstacle);
    return true;
}

}  // namespace scene::physics::detail
