#include "GLFileOBSPTree.h"

namespace krellshot {
namespace {

bool ValidChild(std::int32_t child, std::size_t count) {
    return child > 0 && static_cast<std::size_t>(child) < count;
}

}  // namespace

void PruneEmptyGroups(std::vector<TBSPNodeGroup>& groups) {
    const std::size_t count = groups.size();
    // Each group's parent and its number of children that are still alive.
    std::vector<std::int32_t> parent(count, -1);
    std::vector<int> liveChildren(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t positive = groups[i].positiveChild;
        const std::int32_t negative = groups[i].negativeChild;
        for (const std::int32_t child : {positive, negative == positive ? 0 : negative}) {
            if (!ValidChild(child, count)) continue;
            ++liveChildren[i];
            if (parent[child] < 0) parent[child] = static_cast<std::int32_t>(i);
        }
    }
    std::vector<bool> removed(count, false);
    std::vector<std::int32_t> work;
    auto prunable = [&](std::size_t i) { return groups[i].vertexIndices.empty() && liveChildren[i] == 0; };
    for (std::size_t i = 0; i < count; ++i) {
        if (prunable(i)) work.push_back(static_cast<std::int32_t>(i));
    }
    while (!work.empty()) {
        const std::int32_t group = work.back();
        work.pop_back();
        if (removed[group]) continue;
        removed[group] = true;
        const std::int32_t up = parent[group];
        if (up >= 0 && !removed[up]) {
            --liveChildren[up];
            if (prunable(up)) work.push_back(up);
        }
    }

    std::vector<std::int32_t> newIndex(count, 0);
    std::int32_t next = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!removed[i]) newIndex[i] = next++;
    }
    std::vector<TBSPNodeGroup> packed;
    packed.reserve(next);
    for (std::size_t i = 0; i < count; ++i) {
        if (removed[i]) continue;
        TBSPNodeGroup group = std::move(groups[i]);
        for (std::int32_t* child : {&group.positiveChild, &group.negativeChild}) {
            *child = ValidChild(*child, count) && !removed[*child] ? newIndex[*child] : 0;
        }
        packed.push_back(std::move(group));
    }
    groups = std::move(packed);
}

std::vector<std::int32_t> BackToFrontDrawOrder(const std::vector<TBSPNodeGroup>& groups,
                                               const std::array<float, 3>& eye) {
    std::vector<std::int32_t> order;
    if (groups.empty()) return order;
    struct Step {
        std::int32_t group;
        bool draw;  // false: expand the subtree, true: emit the group itself
    };
    std::vector<bool> expanded(groups.size(), false);
    std::vector<Step> stack{{0, false}};
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        const TBSPNodeGroup& group = groups[step.group];
        if (step.draw) {
            if (!group.vertexIndices.empty()) order.push_back(step.group);
            continue;
        }
        if (expanded[step.group]) continue;  // a damaged tree must not loop
        expanded[step.group] = true;
        const auto& p = group.splitPlane;
        const bool eyeOnPositive = p[0] * eye[0] + p[1] * eye[1] + p[2] * eye[2] + p[3] >= 0;
        const std::int32_t farSide = eyeOnPositive ? group.negativeChild : group.positiveChild;
        const std::int32_t nearSide = eyeOnPositive ? group.positiveChild : group.negativeChild;
        // Pushed in reverse: far side is handled first.
        if (ValidChild(nearSide, groups.size())) stack.push_back({nearSide, false});
        stack.push_back({step.group, true});
        if (ValidChild(farSide, groups.size())) stack.push_back({farSide, false});
    }
    return order;
}

}  // namespace krellshot
