#pragma once
// The BSP mesh object's tree over its node groups: pruning of empty branches
// after loading, and the back-to-front order in which groups are drawn.
#include <array>
#include <cstdint>
#include <vector>

#include "GLFileOBSPMesh.h"

namespace krellshot {

// Removes every group without triangles whose children are absent or removed,
// working upwards through the parents, then packs the list and renumbers the
// child indices to match.
void PruneEmptyGroups(std::vector<TBSPNodeGroup>& groups);

// Groups with triangles in drawing order for an eye point in the mesh's own
// coordinates: from group 0, at each group the far side first, then the group,
// then the near side. A child index of 0 (or one already visited) ends a branch.
std::vector<std::int32_t> BackToFrontDrawOrder(const std::vector<TBSPNodeGroup>& groups,
                                               const std::array<float, 3>& eye);

}  // namespace krellshot
