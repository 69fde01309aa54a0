#pragma once
// The six planes of a view frustum, each (a, b, c, d) with a·x + b·y + c·z
// + d ≥ 0 on the inner side and (a, b, c) of unit length.
#include <array>

#include "scene/core/types.h"

namespace scene {

struct TFrustum {
    // left, right, bottom, top, near, far
    std::array<TVector, 6> planes{};
    // Far plane of an infinite perspective: all zero, inside everywhere.

    // Built from projection × view.
    static TFrustum FromMatrix(const TMatrix& projectionTimesView);
    // Whether a sphere lies on the inner side of every plane (its signed
    // distance to each is at least -radius).
    bool SphereInside(const TAffineVector& centre, float radius) const;
};

}  // namespace scene
