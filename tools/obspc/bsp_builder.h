#pragma once
// A BSP tree over axis-aligned faces: every node splits on an axis plane
// taken from the faces, faces crossing it are cut in two, and the leaves hold
// the faces in front-to-back-sortable groups.
#include <vector>

#include "map_faces.h"
#include "obspBaseTypes.h"

namespace obspc {

struct BspTree {
    std::vector<krellshot::TOBSPPlane> planes;
    std::vector<krellshot::TOBSPNode> nodes;   // node 0 is the root
    std::vector<std::vector<MapFace>> leaves;  // leaf k's faces
};

// Leaves hold at most maxLeafFaces faces unless no plane separates them.
BspTree BuildBspTree(std::vector<MapFace> faces, std::size_t maxLeafFaces = 2);

// -1: the face lies on the negative side of the axis plane at k, +1 positive,
// 0 it crosses the plane. Faces in the plane go to the side they face.
int FaceSide(const MapFace& face, int axis, float k);

}  // namespace obspc
