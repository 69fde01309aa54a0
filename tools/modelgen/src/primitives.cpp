/*
 * Builds the triangle mesh of one part. BuildPrimitive picks a shape function by kind, which
 * appends vertices and triangles to a Builder in a local frame centred on the origin with z as the
 * long axis. Only afterwards is the finished mesh turned and moved into place, so the shape
 * functions need not know about rotation or centre. Vertices are repeated wherever neighbouring
 * faces need different normals or texture coordinates.
 */
#include "primitives.h"

#include <cmath>
#include <numbers>

#include "affine.h"

namespace modelgen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Collects the mesh while a shape is built. The rectangle holds left, top, right and bottom
// texture coordinates and must be set before the first vertex, because each vertex is mapped
// through it when added.
struct Builder {
    PartMesh mesh;
    std::array<float, 4> rect{0, 0, 1, 1};

    // Returns the new vertex's index for use in triangles. Normals may come in at any non-zero
    // length. With rect {0.5, 0, 1, 0.5}, u = 0.5 and v = 1 are stored as 0.75 and 0.5.
    int vertex(Vec3 p, Vec3 n, float u, float v) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(modelkit::Normalize(n));
        // u, v in 0..1 within the part's rectangle of the texture.
        mesh.uvs.push_back({rect[0] + u * (rect[2] - rect[0]), rect[1] + v * (rect[3] - rect[1])});
        return static_cast<int>(mesh.positions.size()) - 1;
    }
    void triangle(int a, int b, int c) { mesh.triangles.push_back({a, b, c}); }
    // Corners go round the outline counter-clockwise seen from outside; both halves share the
    // diagonal a-c and keep that winding.
    void quad(int a, int b, int c, int d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    // A flat polygon face; the normal comes from its corners.
    void flatQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        // The cross product of the diagonals still gives a direction when one edge shrinks to a
        // point, as on the sides of a box with taper 0. The corners run from lower left round to
        // upper left in the texture, with v growing downwards.
        Vec3 n = modelkit::Cross(c - a, d - b);
        const int i = vertex(a, n, 0, 1), j = vertex(b, n, 1, 1), k = vertex(c, n, 1, 0), l = vertex(d, n, 0, 0);
        quad(i, j, k, l);
    }
    void flatTriangle(Vec3 a, Vec3 b, Vec3 c, std::array<float, 2> ua, std::array<float, 2> ub,
                      std::array<float, 2> uc) {
        const Vec3 n = modelkit::Cross(b - a, c - a);
        triangle(vertex(a, n, ua[0], ua[1]), vertex(b, n, ub[0], ub[1]), vertex(c, n, uc[0], uc[1]));
    }
};

// Size is the full extent. A 4 x 4 x 10 box with taper 0.5 has bottom corners at 2 and top corners
// at 1 from the axis, with z from -5 to 5.
void BuildBox(Builder& b, const PartDef& part) {
    const Vec3 h = part.size * 0.5f;
    const float t = part.taper;
    // Bottom corners full size, top corners scaled by the taper.
    auto corner = [&](int sx, int sy, int sz) {
        const float s = sz > 0 ? t : 1.0f;
        return Vec3{sx * h.x * s, sy * h.y * s, sz * h.z};
    };
    b.flatQuad(corner(-1, -1, 1), corner(1, -1, 1), corner(1, 1, 1), corner(-1, 1, 1));      // top
    b.flatQuad(corner(-1, 1, -1), corner(1, 1, -1), corner(1, -1, -1), corner(-1, -1, -1));  // bottom
    b.flatQuad(corner(1, -1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(1, -1, 1));      // +x
    b.flatQuad(corner(-1, 1, -1), corner(-1, -1, -1), corner(-1, -1, 1), corner(-1, 1, 1));  // -x
    b.flatQuad(corner(1, 1, -1), corner(-1, 1, -1), corner(-1, 1, 1), corner(1, 1, 1));      // +y
    b.flatQuad(corner(-1, -1, -1), corner(1, -1, -1), corner(1, -1, 1), corner(-1, -1, 1));  // -y
}

// A negative radius2 means a straight cylinder, while 0 makes a cone. The length must not be zero,
// as the slope divides by it.
void BuildCylinder(Builder& b, const PartDef& part) {
    const float r1 = part.radius, r2 = part.radius2 < 0 ? part.radius : part.radius2;
    const float half = part.length * 0.5f;
    const int n = part.segments;
    // Tilts the side normals to stand square on the slanted wall: radii 2 and 1 over length 4 give
    // 0.25, and (1, 0.25) is perpendicular to the wall direction (-1, 4).
    const float slope = (r1 - r2) / part.length;
    const int base = static_cast<int>(b.mesh.positions.size());
    // Runs to n inclusive: the last column repeats the first position with u = 1 instead of 0, so
    // the last quad does not squeeze the whole texture backwards. Each column adds its bottom
    // vertex, then its top one, which the indices below rely on.
    for (int i = 0; i <= n; ++i) {
        const float a = 2 * kPi * i / n, c = std::cos(a), s = std::sin(a);
        const Vec3 normal{c, s, slope};
        b.vertex({c * r1, s * r1, -half}, normal, static_cast<float>(i) / n, 1);
        b.vertex({c * r2, s * r2, half}, normal, static_cast<float>(i) / n, 0);
    }
    for (int i = 0; i < n; ++i) b.quad(base + 2 * i, base + 2 * i + 2, base + 2 * i + 3, base + 2 * i + 1);
    // Caps as fans.
    for (const int side : {-1, 1}) {
        const float r = side < 0 ? r1 : r2;
        // A cone's pointed end has no cap.
        if (r <= 0) continue;
        const Vec3 normal{0, 0, static_cast<float>(side)};
        const int centre = b.vertex({0, 0, side * half}, normal, 0.5f, 0.5f);
        const int first = static_cast<int>(b.mesh.positions.size());
        for (int i = 0; i < n; ++i) {
            const float a = 2 * kPi * i / n, c = std::cos(a), s = std::sin(a);
            // Caps get their own rim vertices because their normals point along z. Their texture
            // is a flat disc, so the rim closes with a modulo and needs no repeated column.
            b.vertex({c * r, s * r, side * half}, normal, 0.5f + 0.5f * c, 0.5f - 0.5f * s);
        }
        for (int i = 0; i < n; ++i) {
            const int j = first + i, k = first + (i + 1) % n;
            // The bottom cap is seen from below, where growing angles run clockwise, so its order
            // is swapped.
            if (side > 0)
                b.triangle(centre, j, k);
            else
                b.triangle(centre, k, j);
        }
    }
}

// Ellipsoid (capsuleHalf 0) or capsule (hemispheres pulled apart along z).
void BuildRound(Builder& b, Vec3 radii, float capsuleHalf, int segments, int rings) {
    const int base = static_cast<int>(b.mesh.positions.size());
    // An odd ring count is rounded up: 5 rings give 3 per half.
    const int halfRings = (rings + 1) / 2;
    // Rows from the north pole down; the equator row appears twice for a capsule.
    std::vector<std::pair<float, float>> rows;  // (polar angle, z shift)
    for (int i = 0; i <= halfRings; ++i) rows.push_back({0.5f * kPi * i / halfRings, capsuleHalf});
    // An ellipsoid skips the second equator. A capsule keeps it, and the quads between the two
    // equator rows become its straight wall. With 6 rings that is 7 rows against 8.
    for (int i = capsuleHalf > 0 ? 0 : 1; i <= halfRings; ++i)
        rows.push_back({0.5f * kPi + 0.5f * kPi * i / halfRings, -capsuleHalf});
    const float totalHeight = 2 * radii.z + 2 * capsuleHalf;
    for (const auto& [phi, shift] : rows) {
        for (int j = 0; j <= segments; ++j) {
            const float theta = 2 * kPi * j / segments;
            const Vec3 unit{std::sin(phi) * std::cos(theta), std::sin(phi) * std::sin(theta), std::cos(phi)};
            const Vec3 p{unit.x * radii.x, unit.y * radii.y, unit.z * radii.z + shift};
            // Dividing by the radii gives the true normal of a stretched sphere, so no radius may
            // be zero.
            const Vec3 n{unit.x / radii.x, unit.y / radii.y, unit.z / radii.z};
            // V follows height, not angle. A capsule of radius 1 and half length 2 is 6 high, so
            // its upper equator at z = 2 gets v = 1/6.
            b.vertex(p, n, static_cast<float>(j) / segments, (radii.z + capsuleHalf - p.z) / totalHeight);
        }
    }
    const int stride = segments + 1;
    for (std::size_t r = 0; r + 1 < rows.size(); ++r)
        for (int j = 0; j < segments; ++j) {
            const int a = base + static_cast<int>(r) * stride + j, c = a + stride;
            b.quad(a, c, c + 1, a + 1);
        }
}

// Two hemispheres about the x axis, each projected flat onto its half of the
// texture rectangle: the +x half shows the left half, the -x side the right.
void BuildFacedSphere(Builder& b, Vec3 radii, int segments, int rings) {
    for (const int side : {1, -1}) {
        const int base = static_cast<int>(b.mesh.positions.size());
        const int halfRings = (rings + 1) / 2;
        for (int i = 0; i <= halfRings; ++i) {
            const float phi = 0.5f * kPi * i / halfRings;  // from the pole on this side
            for (int j = 0; j <= segments; ++j) {
                const float theta = 2 * kPi * j / segments;
                const Vec3 unit{side * std::cos(phi), std::sin(phi) * std::cos(theta), std::sin(phi) * std::sin(theta)};
                const Vec3 p{unit.x * radii.x, unit.y * radii.y, unit.z * radii.z};
                const Vec3 n{unit.x / radii.x, unit.y / radii.y, unit.z / radii.z};
                // Seen from outside on this side, +y is to the right for +x and to the left for -x.
                const float across = 0.5f + side * 0.5f * unit.y;
                const float down = 0.5f - 0.5f * unit.z;
                // At the +y edge both halves reach u = 0.5 and join; at the -y edge one has 0 and
                // the other 1, so the texture's seam lies there.
                b.vertex(p, n, (side > 0 ? 0.0f : 0.5f) + 0.5f * across, down);
            }
        }
        const int stride = segments + 1;
        for (int r = 0; r < halfRings; ++r)
            for (int j = 0; j < segments; ++j) {
                const int a = base + r * stride + j, c = a + stride;
                // The angle runs from +y towards +z, counter-clockwise seen from +x but clockwise
                // from -x, hence the reversed order.
                if (side > 0)
                    b.quad(a, c, c + 1, a + 1);
                else
                    b.quad(a, a + 1, c + 1, c);
            }
    }
}

// A round brilliant: flat table on top, crown facets down to the girdle,
// pavilion facets down to the point.
void BuildGem(Builder& b, const PartDef& part) {
    const int n = part.segments;
    const float r = part.radius;
    // Table, crown and pavilion are fractions of the radius: radius 10 with 0.6, 0.3 and 0.8 gives
    // a table radius of 6, a crown 3 high and a point 8 deep.
    const float tableR = r * part.table, crownH = r * part.crown, pavilionD = r * part.pavilion;
    auto ring = [&](float radius, float z, int i, float turn) {
        const float a = 2 * kPi * (i + turn) / n;
        return Vec3{radius * std::cos(a), radius * std::sin(a), z};
    };
    auto uvOf = [&](Vec3 p) { return std::array<float, 2>{0.5f + 0.5f * p.x / r, 0.5f - 0.5f * p.y / r}; };
    const Vec3 top{0, 0, crownH}, tip{0, 0, -pavilionD};
    for (int i = 0; i < n; ++i) {
        // Table corners sit half a step round, straight above gm, so g1 falls midway between t0
        // and t1. Each step adds six triangles with vertices of their own, which keeps the facets
        // flat: 8 segments make 48 triangles.
        const Vec3 t0 = ring(tableR, crownH, i, 0.5f), t1 = ring(tableR, crownH, i + 1, 0.5f);
        const Vec3 g0 = ring(r, 0, i, 0), g1 = ring(r, 0, i + 1, 0), gm = ring(r, 0, i, 0.5f);
        b.flatTriangle(top, t0, t1, uvOf(top), uvOf(t0), uvOf(t1));  // table
        b.flatTriangle(t0, g1, t1, uvOf(t0), uvOf(g1), uvOf(t1));    // star facet
        b.flatTriangle(t0, gm, g1, uvOf(t0), uvOf(gm), uvOf(g1));    // upper girdle facets
        b.flatTriangle(t0, g0, gm, uvOf(t0), uvOf(g0), uvOf(gm));
        b.flatTriangle(g1, gm, tip, uvOf(g1), uvOf(gm), {0.5f, 0.5f});  // pavilion
        b.flatTriangle(gm, g0, tip, uvOf(gm), uvOf(g0), {0.5f, 0.5f});
    }
}

}  // namespace

PartMesh BuildPrimitive(const PartDef& part) {
    Builder b;
    b.rect = part.uv;
    switch (part.kind) {
        case PrimitiveKind::Box: BuildBox(b, part); break;
        case PrimitiveKind::Cylinder: BuildCylinder(b, part); break;
        case PrimitiveKind::Sphere:
            // For spheres, size holds the radii, not the full extent as for a box.
            if (part.uvMode == UvMode::Faces)
                BuildFacedSphere(b, part.size, part.segments, part.rings);
            else
                BuildRound(b, part.size, 0, part.segments, part.rings);
            break;
        case PrimitiveKind::Capsule:
            BuildRound(b, {part.radius, part.radius, part.radius}, part.length * 0.5f, part.segments, part.rings);
            break;
        case PrimitiveKind::Gem: BuildGem(b, part); break;
    }
    // Orient along the chosen axis, then the part's own rotation, then its place.
    Affine place = EulerRotation(part.rotate);
    if (part.kind == PrimitiveKind::Cylinder || part.kind == PrimitiveKind::Capsule) {
        if (part.axis == 'x') place = Compose(place, EulerRotation({0, 90, 0}));
        if (part.axis == 'y') place = Compose(place, EulerRotation({-90, 0, 0}));
    }
    // Set after the rotations are composed, so the centre itself is not turned.
    place.t = part.center;
    for (auto& p : b.mesh.positions) p = place.apply(p);
    // Normals are only rotated, since moving them would spoil their direction.
    for (auto& n : b.mesh.normals) n = place.rotate(n);
    return b.mesh;
}

}  // namespace modelgen
