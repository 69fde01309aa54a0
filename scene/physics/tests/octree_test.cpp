// The octree returns every triangle a query box can meet, each once.
#include <algorithm>
#include <random>

#include <glm/common.hpp>
#include <gtest/gtest.h>

#include "scene/physics/triangle_octree.h"

namespace scene::physics {
namespace {

// The first corner lies within ±100 on each axis and the other two within 8 of it, so the
// triangles are small against the whole space and no box is wider than 16.
std::vector<Triangle> randomTriangles(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> place(-100.0f, 100.0f);
    std::uniform_real_distribution<float> spread(-8.0f, 8.0f);
    std::vector<Triangle> out;
    for (int i = 0; i < count; ++i) {
        const glm::vec3 c(place(random), place(random), place(random));
        out.push_back({c, c + glm::vec3(spread(random), spread(random), spread(random)),
                       c + glm::vec3(spread(random), spread(random), spread(random))});
    }
    return out;
}

Aabb boxOf(const Triangle& t) { return {glm::min(t[0], glm::min(t[1], t[2])), glm::max(t[0], glm::max(t[1], t[2]))}; }

TEST(TriangleOctree, QueryFindsEveryOverlappingTriangleOnce) {
    const std::vector<Triangle> triangles = randomTriangles(2000, 11);
    for (int depth : {0, 1, 3, 5}) {
        TriangleOctree tree;
        tree.build(triangles, depth);
        // Seeded by depth: each depth gets its own queries, the same ones on every run.
        std::mt19937 random(depth);
        // Reaches beyond the ±100 of the corners, so some queries lie partly or wholly outside the
        // triangles.
        std::uniform_real_distribution<float> place(-120.0f, 120.0f);
        for (int q = 0; q < 50; ++q) {
            const glm::vec3 c(place(random), place(random), place(random));
            const Aabb query{c - glm::vec3(15.0f), c + glm::vec3(15.0f)};
            std::vector<std::uint32_t> found;
            tree.query(query, found);
            // Sorting puts equal indices side by side for adjacent_find and is what binary_search
            // requires.
            std::vector<std::uint32_t> sorted = found;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "duplicates";
            for (std::uint32_t i = 0; i < triangles.size(); ++i) {
                // Checked against every triangle in turn. Only an overlapping triangle that was
                // not returned is an error; extra ones are accepted, since a query may also return
                // near neighbours.
                if (!boxOf(triangles[i]).overlaps(query)) continue;
                EXPECT_TRUE(std::binary_search(sorted.begin(), sorted.end(), i))
                    << "depth " << depth << " misses triangle " << i;
            }
        }
    }
}

TEST(TriangleOctree, DepthShapesTheTreeAndIsClamped) {
    const std::vector<Triangle> triangles = randomTriangles(3000, 5);
    TriangleOctree tree;
    tree.build(triangles, 3);
    EXPECT_EQ(tree.depth(), 3);
    EXPECT_GT(tree.leafCount(), 300u);
    // Each level splits a cell into eight, so depth 3 allows at most 8³ = 512 leaves.
    EXPECT_LE(tree.leafCount(), 512u);
    tree.build(triangles, 99);
    EXPECT_EQ(tree.depth(), TriangleOctree::kMaxDepth);
    // The same object is built again from nothing. A query box far larger than the old contents
    // then finds none, so a build has to discard the earlier triangles.
    tree.build({}, 3);
    std::vector<std::uint32_t> found;
    tree.query({glm::vec3(-1e9f), glm::vec3(1e9f)}, found);
    EXPECT_TRUE(found.empty());
}

TEST(TriangleOctree, SmallQueryVisitsFewTriangles) {
    const std::vector<Triangle> triangles = randomTriangles(20000, 3);
    TriangleOctree tree;
    tree.build(triangles, 3);
    std::vector<std::uint32_t> found;
    tree.query({glm::vec3(-5.0f), glm::vec3(5.0f)}, found);
    // The limit is 1000 of the 20000 triangles; simply returning everything would satisfy the
    // overlap test above but not this one.
    EXPECT_LT(found.size(), triangles.size() / 20);
}

}  // namespace
}  // namespace scene::physics
