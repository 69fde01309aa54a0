#pragma once
// Triangle meshes for the primitive parts, in the part's joint frame.
#include <array>
#include <vector>

#include "description.h"

namespace modelgen {

struct PartMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::array<int, 3>> triangles;  // counter-clockwise seen from outside
};

PartMesh BuildPrimitive(const PartDef& part);

}  // namespace modelgen
