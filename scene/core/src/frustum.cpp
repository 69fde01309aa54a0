/*
 * Cuts six planes with inward normals out of a combined matrix and tests spheres against them.
 */
#include "scene/core/frustum.h"

#include <glm/geometric.hpp>

namespace scene {

TFrustum TFrustum::FromMatrix(const TMatrix& m) {
    // Rows of the combined matrix (glm stores columns).
    auto row = [&m](int r) { return TVector(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const TVector r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    TFrustum f;
    f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (TVector& p : f.planes) {
        const float length = glm::length(glm::vec3(p));
        // Unit normals turn the sphere test's sum into a distance. A degenerate plane becomes all
        // zeros and rejects no sphere of non-negative radius.
        p = length > 1e-12f ? p / length : TVector(0.0f);
    }
    return f;
}

bool TFrustum::SphereInside(const TAffineVector& centre, float radius) const {
    for (const TVector& p : planes)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

}  // namespace scene
