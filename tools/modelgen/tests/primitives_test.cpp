/*
 * Builds primitives from part definitions and checks the resulting meshes geometrically instead of
 * comparing them with stored vertices. One test runs several shapes through the same winding and
 * normal checks; the other looks at how texture coordinates divide between the two halves of a
 * sphere.
 */
#include "primitives.h"

#include <gtest/gtest.h>

using namespace modelgen;
using modelkit::Cross;
using modelkit::Dot;

// Every primitive is convex around its centre, so each triangle must face
// away from the centre and agree with its own vertex normals: a wrong winding
// would be culled away in the games.
TEST(Primitives, TrianglesFaceOutwardsAndMatchTheirNormals) {
    struct Case {
        const char* name;
        PartDef part;
    };
    std::vector<Case> cases;
    PartDef box;
    box.size = {2, 3, 4};
    box.taper = 0.6f;
    cases.push_back({"tapered box", box});
    PartDef cylinder;
    cylinder.kind = PrimitiveKind::Cylinder;
    cylinder.radius = 1;
    cylinder.radius2 = 0.5f;
    cylinder.length = 3;
    cylinder.axis = 'x';
    cases.push_back({"cone along x", cylinder});
    PartDef sphere;
    sphere.kind = PrimitiveKind::Sphere;
    sphere.size = {1, 2, 1.5f};
    cases.push_back({"ellipsoid", sphere});
    // Same ellipsoid with the other texture mapping, so its triangles and normals are put through
    // the same checks.
    PartDef faced = sphere;
    faced.uvMode = UvMode::Faces;
    cases.push_back({"faced sphere", faced});
    PartDef capsule;
    capsule.kind = PrimitiveKind::Capsule;
    capsule.radius = 1;
    capsule.length = 4;
    capsule.axis = 'y';
    cases.push_back({"capsule along y", capsule});
    PartDef gem;
    gem.kind = PrimitiveKind::Gem;
    gem.segments = 8;
    cases.push_back({"gem", gem});

    for (auto& c : cases) {
        // Moving and turning every shape makes the checks cover the placement too: normals that
        // were not rotated along with the positions would disagree with the faces.
        c.part.center = {5, -2, 1};
        c.part.rotate = {10, 20, 30};
        const PartMesh mesh = BuildPrimitive(c.part);
        ASSERT_FALSE(mesh.triangles.empty()) << c.name;
        ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
        ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());
        int wrong = 0;
        for (const auto& t : mesh.triangles) {
            const Vec3 a = mesh.positions[t[0]], b = mesh.positions[t[1]], d = mesh.positions[t[2]];
            // The cross product follows the vertex order, so swapping two indices flips its sign
            // and the tests below count the triangle.
            const Vec3 face = Cross(b - a, d - a);
            // A triangle with almost no area has no dependable direction to compare.
            if (Length(face) < 1e-5f) continue;  // pole slivers
            const Vec3 centroid = (a + b + d) * (1.0f / 3);
            // One triangle can add up to four to the count, one for its facing and one for each
            // vertex normal.
            if (Dot(face, centroid - c.part.center) <= 0) ++wrong;
            for (const int i : t)
                if (Dot(face, mesh.normals[i]) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

TEST(Primitives, FacedSphereSplitsTheTextureBetweenItsSides) {
    PartDef part;
    part.kind = PrimitiveKind::Sphere;
    part.uvMode = UvMode::Faces;
    const PartMesh mesh = BuildPrimitive(part);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const float u = mesh.uvs[i][0];
        // Vertices within 0.01 of the dividing plane are left out of both checks, as the seam at u
        // = 0.5 belongs to either half.
        if (mesh.positions[i].x > 0.01f) {
            EXPECT_LE(u, 0.5f);
        }
        if (mesh.positions[i].x < -0.01f) {
            EXPECT_GE(u, 0.5f);
        }
        EXPECT_GE(mesh.uvs[i][1], 0.0f);
        EXPECT_LE(mesh.uvs[i][1], 1.0f);
    }
}
