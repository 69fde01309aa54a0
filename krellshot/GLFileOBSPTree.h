#pragma once
// The BSP mesh object's tree over its node groups: pruning of empty branches
// after loading. The drawing order is the scene library's BSP mesh walk.
#include <vector>

#include "GLFileOBSPMesh.h"

namespace krellshot {

// Removes every group without triangles whose children are absent or removed,
// working upwards through the parents (a group may have several), then packs
// the list and renumbers the child indices to match.
void PruneEmptyGroups(std::vector<TBSPNodeGroup>& groups);

}  // namespace krellshot
