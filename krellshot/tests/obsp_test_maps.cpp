/*
 * Builds a small map in memory and encodes it as file bytes that a test can load or alter.
 * MakeSampleMap adds its faces through AddQuadFace, which appends to the map's shared arrays, so
 * the order of the calls fixes the face numbers the leaves use. EncodeMap passes a map to the
 * writer, and SetSlot overwrites header fields in the result.
 */
#include "obsp_test_maps.h"

#include <stdexcept>

#include "obspWriter.h"

namespace krellshot::testing {

void AddQuadFace(TOBSPMap& map, std::uint8_t type, std::int32_t texture, std::int32_t lightmap, float x) {
    TOBSPFace face;
    face.type = type;
    face.texture = texture;
    face.lightmap = lightmap;
    // Both starts are read before anything is appended: the sample's second face gets firstElement
    // 6 and firstVertex 4. Elements count from firstVertex, so each face repeats 0 to 3.
    face.firstElement = static_cast<std::int32_t>(map.Elements.size());
    face.elementCount = 6;
    face.firstVertex = static_cast<std::int32_t>(map.Vertices.size());
    face.vertexCount = 4;
    for (const std::uint32_t element : {0u, 1u, 2u, 0u, 2u, 3u}) map.Elements.push_back(element);
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& corner : corners) {
        TOBSPVertex vertex;
        vertex.position[0] = x;
        vertex.position[1] = corner[0];
        vertex.position[2] = corner[1];
        vertex.textureST[0] = corner[0];
        vertex.textureST[1] = corner[1];
        vertex.lightmapST[0] = corner[0] * 0.5f;
        vertex.lightmapST[1] = corner[1] * 0.25f;
        vertex.normal[0] = 1;
        if (type == faceTypeColouredPolygon) {
            vertex.colour[0] = 255;
            vertex.colour[1] = 0;
            vertex.colour[2] = 0;
        }
        map.Vertices.push_back(vertex);
    }
    map.Faces.push_back(face);
}

TOBSPMap MakeSampleMap() {
    TOBSPMap map;
    map.TextureNames = {"textures/base/floor", "textures/base/wall"};
    map.Planes.push_back({{1, 0, 0}, 0});
    TOBSPNode node;
    node.plane = 0;
    // Leaf n is stored as -(n + 1), which keeps leaf 0 apart from node 0.
    node.positiveChild = -1;  // leaf 0
    node.negativeChild = -2;  // leaf 1
    map.Nodes.push_back(node);
    AddQuadFace(map, faceTypePolygon, 0, 0, 1);
    AddQuadFace(map, faceTypeColouredPolygon, 1, -1, 2);
    AddQuadFace(map, faceTypePolygon, 0, 0, -1);
    TOBSPLeaf first;
    // Faces 0 and 1 (x = 1 and 2) lie on the plane's positive side, face 2 (x = -1) on the
    // negative; reordering the AddQuadFace calls breaks these ranges.
    first.firstFace = 0;
    first.faceCount = 2;
    TOBSPLeaf second;
    second.firstFace = 2;
    second.faceCount = 1;
    map.Leaves = {first, second};
    map.LightmapData.resize(kLightmapBytes);
    for (std::size_t i = 0; i < map.LightmapData.size(); ++i) map.LightmapData[i] = static_cast<std::uint8_t>(i * 7);
    map.LightmapCount = 1;
    return map;
}

std::vector<std::uint8_t> EncodeMap(const TOBSPMap& map, const std::string& entityText) {
    TOBSPWriteResult written = WriteOBSPMap(map, entityText);
    if (!written.error.empty()) throw std::runtime_error(written.error);
    return written.bytes;
}

void SetSlot(std::vector<std::uint8_t>& bytes, int slot, std::int32_t offset, std::int32_t length) {
    for (int i = 0; i < 4; ++i) {
        // Slots start at byte 8, low byte first: slot 2 has its offset in bytes 24 to 27 and its
        // length in 28 to 31.
        bytes[8 + 8 * slot + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(offset) >> (8 * i));
        bytes[12 + 8 * slot + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(length) >> (8 * i));
    }
}

std::string ToString(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace krellshot::testing
