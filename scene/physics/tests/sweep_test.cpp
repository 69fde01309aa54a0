// The swept unit sphere against one triangle and one ellipsoid.
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "ellipsoid_sweep.h"

namespace scene::physics::detail {
namespace {

// Lies in the plane y = 0. EXPECT_TRUE is used because ASSERT_TRUE returns without a value and
// would not compile in a function that returns one.
SweepTriangle groundTriangle() {
    SweepTriangle t;
    t.a = {-10, 0, -10};
    t.b = {10, 0, -10};
    t.c = {0, 0, 10};
    EXPECT_TRUE(triangleNormal(t.a, t.b, t.c, t.normal));
    // An arbitrary tag; the cases check that it comes back in the hit.
    t.obstacle = 7;
    return t;
}

TEST(Sweep, TriangleCases) {
    // The time is the share of the move made at first touch. Falling from 3 by 4, the unit sphere
    // touches when its centre is at 1: (3 − 1) / 4 = 0.5. The normal faces the sphere, so the same
    // triangle gives +y from above and −y from below.
    struct Case {
        const char* name;
        glm::vec3 start;
        glm::vec3 move;
        bool hits;
        float time;
        glm::vec3 normal;
    };
    const Case cases[] = {
        {"falls onto the face", {0, 3, 0}, {0, -4, 0}, true, 0.5f, {0, 1, 0}},
        {"from below: two-sided", {0, -3, 0}, {0, 4, 0}, true, 0.5f, {0, -1, 0}},
        {"stops short", {0, 3, 0}, {0, -1.5f, 0}, false, 1.0f, {}},
        {"passes beside", {30, 3, 0}, {0, -6, 0}, false, 1.0f, {}},
        {"moves along, above", {0, 1.5f, 0}, {5, 0, 0}, false, 1.0f, {}},
        {"meets the edge z = -10", {0, 0, -12}, {0, 0, 4}, true, 0.25f, {0, 0, -1}},
        {"meets the corner", {-12, 0, -10}, {4, 0, 0}, true, 0.25f, {-1, 0, 0}},
        {"overlapping, going deeper", {0, 0.5f, 0}, {0, -1, 0}, true, 0.0f, {0, 1, 0}},
        {"overlapping, leaving", {0, 0.5f, 0}, {0, 1, 0}, false, 1.0f, {}},
    };
    for (const Case& c : cases) {
        SweepHit hit;
        const bool found = sweepTriangle(c.start, c.move, groundTriangle(), hit);
        EXPECT_EQ(found, c.hits) << c.name;
        EXPECT_EQ(hit.found, c.hits) << c.name;
        // For a miss, the time and normal in the table are not compared.
        if (!c.hits) continue;
        EXPECT_NEAR(hit.time, c.time, 1e-4f) << c.name;
        EXPECT_NEAR(glm::length(hit.normal - c.normal), 0.0f, 1e-3f) << c.name;
        EXPECT_EQ(hit.obstacle, 7) << c.name;
    }
}

TEST(Sweep, OnlyEarlierHitsReplaceTheCurrentOne) {
    SweepHit hit;
    // The time already in the hit is an upper bound even while nothing is found. One SweepHit can
    // thus be passed over many triangles and end with the nearest.
    hit.time = 0.3f;
    EXPECT_FALSE(sweepTriangle({0, 3, 0}, {0, -4, 0}, groundTriangle(), hit));  // would be 0.5
    EXPECT_FALSE(hit.found);
    hit.time = 0.6f;
    EXPECT_TRUE(sweepTriangle({0, 3, 0}, {0, -4, 0}, groundTriangle(), hit));
    EXPECT_NEAR(hit.time, 0.5f, 1e-5f);
}

TEST(Sweep, EllipsoidIsMetAtItsGrownRadius) {
    SweepEllipsoid body;
    body.center = {10, 0, 0};
    // Along x the grown surface starts at 10 − 3 = 7, so a move of 10 meets it at 0.7. At y = 2.1
    // the second sweep passes over the radius of 2.
    body.radii = {3, 2, 2};  // an ellipsoid of radii (2, 1, 1) grown by the unit sphere
    body.obstacle = 2;
    SweepHit hit;
    ASSERT_TRUE(sweepEllipsoid({0, 0, 0}, {10, 0, 0}, body, hit));
    EXPECT_NEAR(hit.time, 0.7f, 1e-5f);
    EXPECT_NEAR(glm::length(hit.normal - glm::vec3(-1, 0, 0)), 0.0f, 1e-5f);
    SweepHit above;
    EXPECT_FALSE(sweepEllipsoid({0, 2.1f, 0}, {10, 0, 0}, body, above));
}

TEST(Sweep, TriangleWithoutAreaHasNoNormal) {
    glm::vec3 n;
    // Three points on one line, then two equal corners: both give a cross product of zero, which
    // has no direction.
    EXPECT_FALSE(triangleNormal({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, n));
    EXPECT_FALSE(triangleNormal({0, 0, 0}, {0, 0, 0}, {1, 0, 0}, n));
}

}  // namespace
}  // namespace scene::physics::detail
