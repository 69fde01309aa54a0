/*
 * Converts OBSP headers and records between their in-memory structs and packed little-endian
 * bytes. ReadRecords and WriteRecords in the header choose a ReadRecord or WriteRecord overload by
 * element type and compare the bytes it moved with the stored record size. The functions keep no
 * state, so the order of statements is the file layout: a field changed in a reader must change at
 * the same place in its writer, and the size constant with it.
 */
#include "obspRecords.h"

#include <stdexcept>
#include <string>

namespace krellshot {
namespace {

// N is taken from the array's own type, so the byte count cannot drift from the field's
// declaration.
template <std::size_t N>
void ReadBytes(common::ByteReader& in, std::array<std::uint8_t, N>& bytes) {
    in.bytes(bytes.data(), N);
}
template <std::size_t N>
void WriteBytes(common::ByteSink& out, const std::array<std::uint8_t, N>& bytes) {
    out.raw(bytes.data(), N);
}

}  // namespace

// Neither the magic nor the version is judged here; the values are handed back as found.
TOBSPHeader ReadHeader(common::ByteReader& in) {
    TOBSPHeader header;
    header.magic = in.u32le();
    header.version = in.i32le();
    // Two four-byte fields per slot follow the eight bytes of magic and version, so slot k starts
    // at 8 + 8k: slot 2's offset is at byte 24 and its length at byte 28.
    for (TOBSPLumpSlot& slot : header.slots) {
        slot.offset = in.i32le();
        slot.length = in.i32le();
    }
    return header;
}

void WriteHeader(common::ByteSink& out, const TOBSPHeader& header) {
    out.u32(header.magic);
    out.i32(header.version);
    for (const TOBSPLumpSlot& slot : header.slots) {
        out.i32(slot.offset);
        out.i32(slot.length);
    }
}

void ReadRecord(common::ByteReader& in, TOBSPPlane& plane) {
    for (float& n : plane.normal) n = in.f32le();
    plane.distance = in.f32le();
}

void WriteRecord(common::ByteSink& out, const TOBSPPlane& plane) {
    for (const float n : plane.normal) out.f32(n);
    out.f32(plane.distance);
}

void ReadRecord(common::ByteReader& in, TOBSPNode& node) {
    node.plane = in.i32le();
    node.positiveChild = in.i32le();
    node.negativeChild = in.i32le();
    // Bytes without a decoded meaning are kept, not skipped, so that a record read and written
    // again comes out the same.
    ReadBytes(in, node.unread);
}

void WriteRecord(common::ByteSink& out, const TOBSPNode& node) {
    out.i32(node.plane);
    out.i32(node.positiveChild);
    out.i32(node.negativeChild);
    WriteBytes(out, node.unread);
}

void ReadRecord(common::ByteReader& in, TOBSPLeaf& leaf) {
    ReadBytes(in, leaf.unreadHead);
    leaf.firstFace = in.i32le();
    leaf.faceCount = in.i32le();
    ReadBytes(in, leaf.unreadTail);
}

void WriteRecord(common::ByteSink& out, const TOBSPLeaf& leaf) {
    WriteBytes(out, leaf.unreadHead);
    out.i32(leaf.firstFace);
    out.i32(leaf.faceCount);
    WriteBytes(out, leaf.unreadTail);
}

// The leading type byte puts texture at bytes 1 to 4, off any four-byte boundary. Reading field by
// field avoids the padding a compiler would normally put there, which copying the struct whole
// would not.
void ReadRecord(common::ByteReader& in, TOBSPFace& face) {
    face.type = in.u8();
    face.texture = in.i32le();
    ReadBytes(in, face.unreadA);
    face.lightmap = in.i32le();
    ReadBytes(in, face.unreadB);
    face.firstElement = in.i32le();
    // This count is unsigned, unlike its neighbours; the writer has to use u32 to match.
    face.elementCount = in.u32le();
    face.firstVertex = in.i32le();
    face.vertexCount = in.i32le();
    ReadBytes(in, face.unreadC);
}

void WriteRecord(common::ByteSink& out, const TOBSPFace& face) {
    out.u8(face.type);
    out.i32(face.texture);
    WriteBytes(out, face.unreadA);
    out.i32(face.lightmap);
    WriteBytes(out, face.unreadB);
    out.i32(face.firstElement);
    out.u32(face.elementCount);
    out.i32(face.firstVertex);
    out.i32(face.vertexCount);
    WriteBytes(out, face.unreadC);
}

void ReadRecord(common::ByteReader& in, TOBSPVertex& vertex) {
    for (float& p : vertex.position) p = in.f32le();
    for (float& st : vertex.textureST) st = in.f32le();
    for (float& st : vertex.lightmapST) st = in.f32le();
    ReadBytes(in, vertex.unread);
    for (float& n : vertex.normal) n = in.f32le();
    // The colour is single bytes, and one more byte after it closes the record; without that read
    // ReadRecords would find a byte left over and throw.
    for (std::uint8_t& c : vertex.colour) c = in.u8();
    vertex.unreadLast = in.u8();
}

void WriteRecord(common::ByteSink& out, const TOBSPVertex& vertex) {
    for (const float p : vertex.position) out.f32(p);
    for (const float st : vertex.textureST) out.f32(st);
    for (const float st : vertex.lightmapST) out.f32(st);
    WriteBytes(out, vertex.unread);
    for (const float n : vertex.normal) out.f32(n);
    for (const std::uint8_t c : vertex.colour) out.u8(c);
    out.u8(vertex.unreadLast);
}

void ReadRecord(common::ByteReader& in, TOBSPSlot8Record& record) { ReadBytes(in, record.bytes); }
void WriteRecord(common::ByteSink& out, const TOBSPSlot8Record& record) { WriteBytes(out, record.bytes); }
void ReadRecord(common::ByteReader& in, TOBSPSlot9Record& record) { ReadBytes(in, record.bytes); }
void WriteRecord(common::ByteSink& out, const TOBSPSlot9Record& record) { WriteBytes(out, record.bytes); }
// One overload serves slot 6, slot 7 and the elements, as all three are plain 32-bit values.
void ReadRecord(common::ByteReader& in, std::uint32_t& value) { value = in.u32le(); }
void WriteRecord(common::ByteSink& out, std::uint32_t value) { out.u32(value); }

// Reached when a reader runs short or leaves bytes over, or when a writer emits a different count.
// It is a logic_error because each slice is cut to the record size beforehand, so a damaged file
// cannot cause it.
void FailRecordSize(std::size_t storedSize) {
    throw std::logic_error("an OBSP record's layout does not match its stored size of " + std::to_string(storedSize) +
                           " bytes");
}

// Returns string literals, so the pointer stays valid for the whole run; any number outside the
// named slots, negative ones included, gives "unused".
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
