#pragma once
// Turns an OBSP map into plain mesh data: vertex arrays, BSP node groups with
// the leaves' face chains, texture materials and corrected lightmaps. Nothing
// is handed out unless the whole map was sound.
#include <istream>

#include "GLFileOBSPMesh.h"
#include "obspMapLoader.h"

namespace krellshot {

// Reads the map from the stream's current position and builds everything.
TOBSPLoadResult BuildOBSPMesh(std::istream& stream, const TOBSPReaderSettings& settings, const TOBSPLoadTarget& target);
// The same from a loaded container; lightmap bytes are corrected in place.
TOBSPLoadResult BuildOBSPMeshFromMap(TOBSPMap& map, const TOBSPReaderSettings& settings, const TOBSPLoadTarget& target);

// The steps, each usable on its own.
void FillVertexArrays(const TOBSPMap& map, bool withLightmapCoords, TOBSPMeshData& mesh);
void ApplyFaceColours(const TOBSPMap& map, TOBSPMeshData& mesh);
// Node groups with split planes and child mapping, then one empty group per
// leaf. False with error when a plane or child index is out of range or the
// child links lead from a node back to itself. Groups named by several child
// slots are accepted.
bool BuildNodeGroups(const TOBSPMap& map, std::vector<TBSPNodeGroup>& groups, std::string& error);
// The polygon faces of every leaf as a chain of groups through the positive
// child. False with error when a face's elements or vertices lie outside
// their tables.
bool ChainLeafFaces(const TOBSPMap& map, bool withLightmaps, std::vector<TBSPNodeGroup>& groups, std::string& error);
// Appends the face's triangles: last triangle first, corners reversed.
bool AppendFaceTriangles(const TOBSPMap& map, std::int32_t faceIndex, std::vector<std::int32_t>& indices,
                         std::string& error);

}  // namespace krellshot
