/*
 * Prunes the group tree from the leaves upwards with a work list, then packs the survivors.
 * Counting live children lets a parent be queued exactly when its last one goes, without
 * rescanning the tree.
 */
#include "GLFileOBSPTree.h"

#include <cstdint>

namespace krellshot {
namespace {

// Index 0 is the root and doubles as "no child", so it is not a valid link.
bool ValidChild(std::int32_t child, std::size_t count) { return child > 0 && static_cast<std::size_t>(child) < count; }

}  // namespace

void PruneEmptyGroups(std::vector<TBSPNodeGroup>& groups) {
    const std::size_t count = groups.size();
    // Each group's parents and each group's number of distinct children that
    // are still alive. Two slots naming one group count it once.
    std::vector<std::vector<std::int32_t>> parents(count);
    std::vector<int> liveChildren(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t positive = groups[i].positiveChild;
        const std::int32_t negative = groups[i].negativeChild;
        // A repeated child is replaced by 0 and skipped; counting it twice would need two
        // decrements, but its removal brings one per parent entry.
        for (const std::int32_t child : {positive, negative == positive ? 0 : negative}) {
            if (!ValidChild(child, count)) continue;
            ++liveChildren[i];
            parents[child].push_back(static_cast<std::int32_t>(i));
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
        for (const std::int32_t up : parents[group]) {
            if (removed[up]) continue;
            --liveChildren[up];
            if (prunable(up)) work.push_back(up);
        }
    }

    std::vector<std::int32_t> newIndex(count, 0);
    std::int32_t next = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Survivors keep their order, so a surviving root stays at index 0. Removing group 1 of 0,
        // 1, 2 turns 2 into 1.
        if (!removed[i]) newIndex[i] = next++;
    }
    std::vector<TBSPNodeGroup> packed;
    packed.reserve(static_cast<std::size_t>(next));
    for (std::size_t i = 0; i < count; ++i) {
        if (removed[i]) continue;
        // Moved out before its links are rewritten; newIndex is complete by now, so links to later
        // groups resolve too.
        TBSPNodeGroup group = std::move(groups[i]);
        for (std::int32_t* child : {&group.positiveChild, &group.negativeChild}) {
            *child = ValidChild(*child, count) && !removed[*child] ? newIndex[*child] : 0;
        }
        packed.push_back(std::move(group));
    }
    groups = std::move(packed);
}

}  // namespace krellshot
