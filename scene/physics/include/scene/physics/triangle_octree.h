#pragma once
// A fixed-depth octree over world-space triangles: each leaf lists the
// triangles whose bounding boxes reach into it. Depth 0 is a single leaf.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace scene::physics {

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    bool overlaps(const Aabb& other) const;
};

using Triangle = std::array<glm::vec3, 3>;

class TriangleOctree {
public:
    static constexpr int kMaxDepth = 5;

    // Depth is clamped to 0..kMaxDepth (8⁵ leaves at most). Triangles are referred to by index.
    void build(const std::vector<Triangle>& triangles, int depth);
    void clear();

    // Appends every triangle index whose leaf meets the box, each once.
    void query(const Aabb& box, std::vector<std::uint32_t>& out) const;

    int depth() const { return depth_; }
    std::size_t leafCount() const;
    std::size_t nodeCount() const { return nodes_.size(); }

private:
    struct Node {
        Aabb bounds;
        std::array<std::int32_t, 8> children{-1, -1, -1, -1, -1, -1, -1, -1};
        std::uint32_t firstItem = 0;  // leaves only: range in items_
        std::uint32_t itemCount = 0;
        bool leaf = true;
    };

    std::int32_t buildNode(const Aabb& bounds, std::vector<std::uint32_t>& candidates,
                           const std::vector<Aabb>& triangleBoxes, int level);

    std::vector<Node> nodes_;
    std::vector<std::uint32_t> items_;
    int depth_ = 0;
    // Query de-duplication: a triangle is emitted once per query stamp.
    mutable std::vector<std::uint32_t> stamps_;
    mutable std::uint32_t stamp_ = 0;
};

}  // namespace scene::physics
