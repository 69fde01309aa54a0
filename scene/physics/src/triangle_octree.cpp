/*
 * Sorts triangles into an octree by their bounding boxes and answers box queries with triangle
 * indices. build computes the boxes and hands them to buildNode, which splits recursively down to
 * the chosen depth and stores the leaves' indices in one shared array. query walks the nodes with
 * a fixed stack and uses stamps to report a triangle once. Those stamps change even though query
 * is const, so two queries on one tree must not run at the same time.
 */
#include "scene/physics/triangle_octree.h"

#include <algorithm>

#include <glm/common.hpp>

namespace scene::physics {

// Boxes that merely touch count as overlapping, so a flat triangle lying on a cell border is not
// lost.
bool Aabb::overlaps(const Aabb& other) const {
    return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y &&
           min.z <= other.max.z && other.min.z <= max.z;
}

namespace {

Aabb triangleBox(const Triangle& t) {
    return {glm::min(t[0], glm::min(t[1], t[2])), glm::max(t[0], glm::max(t[1], t[2]))};
}

// The bits of child pick the upper half on x, y and z: child 5 (binary 101) takes upper x, lower y
// and upper z.
Aabb childBounds(const Aabb& parent, int child) {
    const glm::vec3 mid = (parent.min + parent.max) * 0.5f;
    Aabb box;
    box.min.x = (child & 1) ? mid.x : parent.min.x;
    box.max.x = (child & 1) ? parent.max.x : mid.x;
    box.min.y = (child & 2) ? mid.y : parent.min.y;
    box.max.y = (child & 2) ? parent.max.y : mid.y;
    box.min.z = (child & 4) ? mid.z : parent.min.z;
    box.max.z = (child & 4) ? parent.max.z : mid.z;
    return box;
}

}  // namespace

void TriangleOctree::clear() {
    nodes_.clear();
    items_.clear();
    stamps_.clear();
    stamp_ = 0;
    depth_ = 0;
}

void TriangleOctree::build(const std::vector<Triangle>& triangles, int depth) {
    clear();
    // The upper limit also protects query, whose stack is sized from kMaxDepth. Depth 0 gives a
    // single leaf holding everything.
    depth_ = std::clamp(depth, 0, kMaxDepth);
    if (triangles.empty()) return;

    std::vector<Aabb> boxes;
    boxes.reserve(triangles.size());
    Aabb all = triangleBox(triangles.front());
    for (const Triangle& t : triangles) {
        boxes.push_back(triangleBox(t));
        all.min = glm::min(all.min, boxes.back().min);
        all.max = glm::max(all.max, boxes.back().max);
    }
    std::vector<std::uint32_t> candidates(triangles.size());
    for (std::uint32_t i = 0; i < candidates.size(); ++i) candidates[i] = i;
    buildNode(all, candidates, boxes, 0);
    stamps_.assign(triangles.size(), 0);
}

std::int32_t TriangleOctree::buildNode(const Aabb& bounds, std::vector<std::uint32_t>& candidates,
                                       const std::vector<Aabb>& triangleBoxes, int level) {
    const auto index = static_cast<std::int32_t>(nodes_.size());
    Node node;
    node.bounds = bounds;
    // Added before any child, so the root is node 0, where query starts.
    nodes_.push_back(node);
    if (level >= depth_) {
        nodes_[index].firstItem = static_cast<std::uint32_t>(items_.size());
        nodes_[index].itemCount = static_cast<std::uint32_t>(candidates.size());
        items_.insert(items_.end(), candidates.begin(), candidates.end());
        return index;
    }
    // Nodes are reached by index because the recursion below grows nodes_ and may move its
    // storage, which would break a reference held across it.
    nodes_[index].leaf = false;
    for (int child = 0; child < 8; ++child) {
        const Aabb box = childBounds(bounds, child);
        std::vector<std::uint32_t> inside;
        for (std::uint32_t t : candidates) {
            // A triangle crossing a middle plane goes into several children, which is why query
            // has to filter repeats.
            if (triangleBoxes[t].overlaps(box)) inside.push_back(t);
        }
        if (inside.empty()) continue;
        const std::int32_t childIndex = buildNode(box, inside, triangleBoxes, level + 1);
        nodes_[index].children[child] = childIndex;
    }
    return index;
}

std::size_t TriangleOctree::leafCount() const {
    return static_cast<std::size_t>(std::count_if(nodes_.begin(), nodes_.end(), [](const Node& n) { return n.leaf; }));
}

void TriangleOctree::query(const Aabb& box, std::vector<std::uint32_t>& out) const {
    if (nodes_.empty()) return;
    if (++stamp_ == 0) {  // wrapped: forget old stamps
        std::fill(stamps_.begin(), stamps_.end(), 0);
        stamp_ = 1;
    }
    // Each pop pushes at most 8 children, a net gain of 7 per level, so this size is enough for a
    // tree of kMaxDepth.
    std::int32_t stack[8 * (kMaxDepth + 1)];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = nodes_[static_cast<std::size_t>(stack[--top])];
        if (!node.bounds.overlaps(box)) continue;
        if (node.leaf) {
            for (std::uint32_t i = 0; i < node.itemCount; ++i) {
                const std::uint32_t t = items_[node.firstItem + i];
                if (stamps_[t] == stamp_) continue;
                stamps_[t] = stamp_;
                // Appends without clearing out. Only the leaf's bounds were tested, so a triangle
                // reported here may still lie outside box.
                out.push_back(t);
            }
            continue;
        }
        for (std::int32_t child : node.children) {
            if (child >= 0) stack[top++] = child;
        }
    }
}

}  // namespace scene::physics
