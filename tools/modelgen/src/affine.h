#pragma once
// Rigid transforms for joints: three axis columns and a translation.
#include <cmath>
#include <numbers>

#include "modelkit/vec3.h"

namespace modelgen {

using modelkit::Vec3;

struct Affine {
    Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    Vec3 t{};

    Vec3 rotate(Vec3 v) const { return x * v.x + y * v.y + z * v.z; }
    Vec3 apply(Vec3 v) const { return rotate(v) + t; }
};

inline Affine Compose(const Affine& a, const Affine& b) {
    return {a.rotate(b.x), a.rotate(b.y), a.rotate(b.z), a.apply(b.t)};
}

// Inverse of a rotation-plus-translation (the axes must be orthonormal).
inline Affine Inverse(const Affine& a) {
    Affine r;
    r.x = {a.x.x, a.y.x, a.z.x};
    r.y = {a.x.y, a.y.y, a.z.y};
    r.z = {a.x.z, a.y.z, a.z.z};
    r.t = r.rotate(a.t) * -1.0f;
    return r;
}

inline Affine Translation(Vec3 t) {
    Affine a;
    a.t = t;
    return a;
}

// Degrees about x, then y, then z (R = Rz * Ry * Rx).
inline Affine EulerRotation(Vec3 degrees) {
    const float k = std::numbers::pi_v<float> / 180.0f;
    const float cx = std::cos(degrees.x * k), sx = std::sin(degrees.x * k);
    const float cy = std::cos(degrees.y * k), sy = std::sin(degrees.y * k);
    const float cz = std::cos(degrees.z * k), sz = std::sin(degrees.z * k);
    Affine rx{{1, 0, 0}, {0, cx, sx}, {0, -sx, cx}, {}};
    Affine ry{{cy, 0, -sy}, {0, 1, 0}, {sy, 0, cy}, {}};
    Affine rz{{cz, sz, 0}, {-sz, cz, 0}, {0, 0, 1}, {}};
    return Compose(rz, Compose(ry, rx));
}

}  // namespace modelgen
