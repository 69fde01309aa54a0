/*
 * Builds a binary space partition over axis-aligned map faces. Builder::Build recursively asks
 * ChooseSplitter for a plane, sorts the faces with FaceSide, cuts the crossing ones with CutFace
 * and builds both halves; without a usable plane the faces become a leaf. Nodes, leaves and planes
 * collect in one shared tree and refer to each other by index, so the order of insertion fixes the
 * numbering.
 */
#include "bsp_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

namespace obspc {
namespace {

// axis -1 means that there is no split, which makes the caller emit a leaf.
struct Splitter {
    int axis = -1;
    float k = 0;
};

// The face's extent along an axis it is not perpendicular to.
std::pair<float, float> Extent(const MapFace& face, int axis) {
    return axis == UAxis(face.axis) ? std::make_pair(face.uMin, face.uMax) : std::make_pair(face.vMin, face.vMax);
}

// Cuts a crossing face at axis = k into its negative and positive parts.
std::pair<MapFace, MapFace> CutFace(const MapFace& face, int axis, float k) {
    // Both parts start as full copies, so they differ from the original only in the edge moved to
    // k.
    MapFace low = face;
    MapFace high = face;
    if (axis == UAxis(face.axis)) {
        low.uMax = k;
        high.uMin = k;
    } else {
        low.vMax = k;
        high.vMin = k;
    }
    return {low, high};
}

// Picks the plane with the fewest cuts and the most even split; none when no
// plane leaves faces on both sides.
Splitter ChooseSplitter(const std::vector<MapFace>& faces) {
    // The set drops repeated planes and gives a fixed order; on equal scores the earlier plane
    // stays, so the result is repeatable.
    std::set<std::pair<int, float>> candidates;
    for (const auto& face : faces) candidates.insert({face.axis, face.plane});
    Splitter best;
    long bestScore = 0;
    for (const auto& [axis, k] : candidates) {
        long front = 0, back = 0, cuts = 0;
        for (const auto& face : faces) {
            const int side = FaceSide(face, axis, k);
            // A cut face counts on both sides, since it will leave a piece on each.
            front += side >= 0;
            back += side <= 0;
            cuts += side == 0;
        }
        // Needs at least one whole face on each side, so each child gets fewer faces than its
        // parent and the recursion ends.
        if (front == cuts || back == cuts) continue;  // everything on one side
        // One cut weighs as much as an imbalance of 8. Two cuts with 7 in front and 5 behind score
        // 16 + 2 = 18, so an uncut 8 to 2 split, scoring 6, is preferred.
        const long score = cuts * 8 + std::labs(front - back);
        if (best.axis < 0 || score < bestScore) {
            best = {axis, k};
            bestScore = score;
        }
    }
    return best;
}

class Builder {
public:
    explicit Builder(std::size_t maxLeafFaces) : maxLeafFaces_(maxLeafFaces) {}

    // Returns the child value naming what was built: node index or -(leaf + 1).
    std::int32_t Build(std::vector<MapFace> faces, int depth) {
        // At depth 64, or when no plane separates the faces, a leaf may hold more than
        // maxLeafFaces_.
        const Splitter splitter = faces.size() > maxLeafFaces_ && depth < 64 ? ChooseSplitter(faces) : Splitter{};
        if (splitter.axis < 0) {
            tree_.leaves.push_back(std::move(faces));
            // Read after the push, so leaf 0 returns -1; the offset keeps it distinct from node 0.
            return -static_cast<std::int32_t>(tree_.leaves.size());
        }
        std::vector<MapFace> front, back;
        for (const auto& face : faces) {
            const int side = FaceSide(face, splitter.axis, splitter.k);
            if (side > 0) {
                front.push_back(face);
            } else if (side < 0) {
                back.push_back(face);
            } else {
                auto [low, high] = CutFace(face, splitter.axis, splitter.k);
                back.push_back(low);
                front.push_back(high);
            }
        }
        // The slot is reserved before the children are built, so a parent's number is lower than
        // its children's and a split root is node 0. An index is kept because the recursion can
        // reallocate nodes and would invalidate a reference.
        const std::int32_t index = static_cast<std::int32_t>(tree_.nodes.size());
        tree_.nodes.emplace_back();
        tree_.nodes[index].plane = PlaneIndex(splitter);
        const std::int32_t positive = Build(std::move(front), depth + 1);
        const std::int32_t negative = Build(std::move(back), depth + 1);
        tree_.nodes[index].positiveChild = positive;
        tree_.nodes[index].negativeChild = negative;
        return index;
    }

    BspTree Take() { return std::move(tree_); }

private:
    std::int32_t PlaneIndex(const Splitter& s) {
        for (std::size_t i = 0; i < tree_.planes.size(); ++i) {
            const auto& p = tree_.planes[i];
            // Exact float comparison works because k is copied from a face's plane and never
            // recalculated.
            if (p.normal[s.axis] == 1.0f && p.distance == s.k) return static_cast<std::int32_t>(i);
        }
        krellshot::TOBSPPlane plane;
        plane.normal[s.axis] = 1.0f;
        plane.distance = s.k;
        tree_.planes.push_back(plane);
        return static_cast<std::int32_t>(tree_.planes.size() - 1);
    }

    std::size_t maxLeafFaces_;
    BspTree tree_;
};

}  // namespace

// Returns 1 for the positive side, -1 for the negative side and 0 for a face that must be cut. A
// face lying in the plane is placed by its sign.
int FaceSide(const MapFace& face, int axis, float k) {
    if (face.axis == axis) {
        if (face.plane > k) return 1;
        if (face.plane < k) return -1;
        return face.sign;
    }
    const auto [low, high] = Extent(face, axis);
    // Touching the plane is not crossing it: an extent of 0 to 128 is behind k = 128 but is cut by
    // k = 64. The two halves of a cut therefore each fall wholly on one side of that plane.
    if (low >= k) return 1;
    if (high <= k) return -1;
    return 0;
}

BspTree BuildBspTree(std::vector<MapFace> faces, std::size_t maxLeafFaces) {
    Builder builder(maxLeafFaces);
    // The returned root value is dropped: the root is node 0, or the single leaf when no split was
    // made and nodes is empty.
    builder.Build(std::move(faces), 0);
    return builder.Take();
}

}  // namespace obspc
