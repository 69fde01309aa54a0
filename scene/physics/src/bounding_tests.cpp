/*
 * Answers whether a point lies in an oriented box and whether two such boxes overlap. Both tests
 * reduce a box to three world half axes that carry the transform's rotation and scale, then work
 * with those vectors and the box centre in the transform's fourth column. A transform holding NaN
 * or infinity counts as no contact.
 */
#include "bounding_tests.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace scene::physics::detail {

namespace {

bool finiteMatrix(const glm::mat4& m) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (!std::isfinite(m[i][j])) return false;
        }
    }
    return true;
}

// The box's world half axes: local axis i times its half extent.
void halfAxes(const OrientedBox& box, glm::vec3 (&axes)[3]) {
    for (int i = 0; i < 3; ++i) axes[i] = glm::vec3(box.transform[i]) * std::fabs(box.halfExtents[i]);
}

// Adds up how far each half axis reaches along the direction, which gives the distance from the
// centre to the box's farthest corner that way. Half axes (1,0,0), (0,2,0), (0,0,3) and direction
// (0.6,0.8,0) give 0.6 + 1.6 + 0 = 2.2.
float projectedRadius(const glm::vec3 (&axes)[3], const glm::vec3& direction) {
    return std::fabs(glm::dot(axes[0], direction)) + std::fabs(glm::dot(axes[1], direction)) +
           std::fabs(glm::dot(axes[2], direction));
}

}  // namespace

bool pointInBox(const glm::vec3& point, const OrientedBox& box) {
    if (!finiteMatrix(box.transform) || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
        return false;
    }
    glm::vec3 axes[3];
    halfAxes(box, axes);
    const glm::vec3 offset = point - glm::vec3(box.transform[3]);
    // Solve offset = Σ u_i · axes_i; the point is inside when every |u_i| ≤ 1.
    const glm::mat3 basis(axes[0], axes[1], axes[2]);
    const float det = glm::determinant(basis);
    // Written as a negated comparison so that a NaN determinant is turned away too, before the
    // inverse is taken.
    if (!(std::fabs(det) > 1e-20f)) return false;  // a flat box holds no point
    const glm::vec3 u = glm::inverse(basis) * offset;
    constexpr float kSlack = 1e-5f;
    return std::fabs(u.x) <= 1.0f + kSlack && std::fabs(u.y) <= 1.0f + kSlack && std::fabs(u.z) <= 1.0f + kSlack;
}

bool boxesOverlap(const OrientedBox& a, const OrientedBox& b) {
    if (!finiteMatrix(a.transform) || !finiteMatrix(b.transform)) return false;
    glm::vec3 axesA[3], axesB[3];
    halfAxes(a, axesA);
    halfAxes(b, axesB);
    const glm::vec3 between = glm::vec3(b.transform[3]) - glm::vec3(a.transform[3]);
    // Separating axis test over the 3 + 3 face axes and the 9 edge pairs.
    glm::vec3 candidates[15];
    int count = 0;
    for (const glm::vec3& axis : axesA) candidates[count++] = axis;
    for (const glm::vec3& axis : axesB) candidates[count++] = axis;
    for (const glm::vec3& p : axesA) {
        for (const glm::vec3& q : axesB) candidates[count++] = glm::cross(p, q);
    }
    for (const glm::vec3& axis : candidates) {
        const float length = glm::length(axis);
        // Parallel edges have a zero cross product, which gives no direction and must not be
        // divided by.
        if (!(length > 1e-9f)) continue;
        const glm::vec3 d = axis / length;
        // One separating axis settles it. The comparison is strict, so boxes that just touch
        // overlap: unit cubes with centres 1 apart give 1 > 0.5 + 0.5, which is false.
        if (std::fabs(glm::dot(between, d)) > projectedRadius(axesA, d) + projectedRadius(axesB, d)) {
            return false;
        }
    }
    return true;
}

}  // namespace scene::physics::detail
