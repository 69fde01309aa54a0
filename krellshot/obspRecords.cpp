#include "obspRecords.h"

#include <cstring>

namespace krellshot {
namespace {

std::uint32_t LoadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::int32_t LoadI32(const std::uint8_t* p) { return static_cast<std::int32_t>(LoadU32(p)); }
float LoadF32(const std::uint8_t* p) {
    const std::uint32_t bits = LoadU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
void StoreU32(std::uint32_t value, std::uint8_t* p) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
void StoreI32(std::int32_t value, std::uint8_t* p) { StoreU32(static_cast<std::uint32_t>(value), p); }
void StoreF32(float value, std::uint8_t* p) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    StoreU32(bits, p);
}
template <typename Array>
void LoadBytes(Array& out, const std::uint8_t* p) {
    std::memcpy(out.data(), p, out.size());
}
template <typename Array>
void StoreBytes(const Array& in, std::uint8_t* p) {
    std::memcpy(p, in.data(), in.size());
}

}  // namespace

TOBSPPlane DecodePlane(const std::uint8_t* b) {
    TOBSPPlane plane;
    for (int i = 0; i < 3; ++i) plane.normal[i] = LoadF32(b + 4 * i);
    plane.distance = LoadF32(b + 12);
    return plane;
}

TOBSPNode DecodeNode(const std::uint8_t* b) {
    TOBSPNode node;
    node.plane = LoadI32(b);
    node.positiveChild = LoadI32(b + 4);
    node.negativeChild = LoadI32(b + 8);
    LoadBytes(node.unread, b + 12);
    return node;
}

TOBSPLeaf DecodeLeaf(const std::uint8_t* b) {
    TOBSPLeaf leaf;
    LoadBytes(leaf.unreadHead, b);
    leaf.firstFace = LoadI32(b + 16);
    leaf.faceCount = LoadI32(b + 20);
    LoadBytes(leaf.unreadTail, b + 24);
    return leaf;
}

TOBSPFace DecodeFace(const std::uint8_t* b) {
    TOBSPFace face;
    face.type = b[0];
    face.texture = LoadI32(b + 1);
    LoadBytes(face.unreadA, b + 5);
    face.lightmap = LoadI32(b + 9);
    LoadBytes(face.unreadB, b + 13);
    face.firstElement = LoadI32(b + 49);
    face.elementCount = LoadU32(b + 53);
    face.firstVertex = LoadI32(b + 57);
    face.vertexCount = LoadI32(b + 61);
    LoadBytes(face.unreadC, b + 65);
    return face;
}

TOBSPVertex DecodeVertex(const std::uint8_t* b) {
    TOBSPVertex vertex;
    for (int i = 0; i < 3; ++i) vertex.position[i] = LoadF32(b + 4 * i);
    vertex.textureST[0] = LoadF32(b + 12);
    vertex.textureST[1] = LoadF32(b + 16);
    vertex.lightmapST[0] = LoadF32(b + 20);
    vertex.lightmapST[1] = LoadF32(b + 24);
    LoadBytes(vertex.unread, b + 28);
    for (int i = 0; i < 3; ++i) vertex.normal[i] = LoadF32(b + 52 + 4 * i);
    for (int i = 0; i < 3; ++i) vertex.colour[i] = b[64 + i];
    vertex.unreadLast = b[67];
    return vertex;
}

TOBSPHeader DecodeHeader(const std::uint8_t* b) {
    TOBSPHeader header;
    header.magic = LoadU32(b);
    header.version = LoadI32(b + 4);
    for (int k = 0; k < kOBSPSlotCount; ++k) {
        header.slots[k].offset = LoadI32(b + 8 + 8 * k);
        header.slots[k].length = LoadI32(b + 12 + 8 * k);
    }
    return header;
}

void EncodePlane(const TOBSPPlane& plane, std::uint8_t* out) {
    for (int i = 0; i < 3; ++i) StoreF32(plane.normal[i], out + 4 * i);
    StoreF32(plane.distance, out + 12);
}

void EncodeNode(const TOBSPNode& node, std::uint8_t* out) {
    StoreI32(node.plane, out);
    StoreI32(node.positiveChild, out + 4);
    StoreI32(node.negativeChild, out + 8);
    StoreBytes(node.unread, out + 12);
}

void EncodeLeaf(const TOBSPLeaf& leaf, std::uint8_t* out) {
    StoreBytes(leaf.unreadHead, out);
    StoreI32(leaf.firstFace, out + 16);
    StoreI32(leaf.faceCount, out + 20);
    StoreBytes(leaf.unreadTail, out + 24);
}

void EncodeFace(const TOBSPFace& face, std::uint8_t* out) {
    out[0] = face.type;
    StoreI32(face.texture, out + 1);
    StoreBytes(face.unreadA, out + 5);
    StoreI32(face.lightmap, out + 9);
    StoreBytes(face.unreadB, out + 13);
    StoreI32(face.firstElement, out + 49);
    StoreU32(face.elementCount, out + 53);
    StoreI32(face.firstVertex, out + 57);
    StoreI32(face.vertexCount, out + 61);
    StoreBytes(face.unreadC, out + 65);
}

void EncodeVertex(const TOBSPVertex& vertex, std::uint8_t* out) {
    for (int i = 0; i < 3; ++i) StoreF32(vertex.position[i], out + 4 * i);
    StoreF32(vertex.textureST[0], out + 12);
    StoreF32(vertex.textureST[1], out + 16);
    StoreF32(vertex.lightmapST[0], out + 20);
    StoreF32(vertex.lightmapST[1], out + 24);
    StoreBytes(vertex.unread, out + 28);
    for (int i = 0; i < 3; ++i) StoreF32(vertex.normal[i], out + 52 + 4 * i);
    for (int i = 0; i < 3; ++i) out[64 + i] = vertex.colour[i];
    out[67] = vertex.unreadLast;
}

void EncodeHeader(const TOBSPHeader& header, std::uint8_t* out) {
    StoreU32(header.magic, out);
    StoreI32(header.version, out + 4);
    for (int k = 0; k < kOBSPSlotCount; ++k) {
        StoreI32(header.slots[k].offset, out + 8 + 8 * k);
        StoreI32(header.slots[k].length, out + 12 + 8 * k);
    }
}

const char* OBSPSlotName(int slot) {
    switch (slot) {
        case slotEntities: return "entities";
        case slotTextureNames: return "texture names";
        case slotPlanes: return "planes";
        case slotNodes: return "nodes";
        case slotLeaves: return "leaves";
        case slotValues6: return "slot 6 values";
        case slotValues7: return "slot 7 values";
        case slotRecords8: return "slot 8 records";
        case slotRecords9: return "slot 9 records";
        case slotFaces: return "faces";
        case slotElements: return "elements";
        case slotVertices: return "vertices";
        case slotLightmaps: return "lightmaps";
        default: return "unused";
    }
}

}  // namespace krellshot
