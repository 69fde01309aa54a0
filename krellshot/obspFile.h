#pragma once
// On-disk layout of an OBSP map: the 160-byte header with its 19 lump slots,
// which slot holds what, and the size of every stored record.
#include <array>
#include <cstddef>
#include <cstdint>

namespace krellshot {

constexpr std::uint32_t kOBSPMagic = 0x5053424F;  // the bytes "OBSP" read little-endian
constexpr std::int32_t kOBSPVersion = 1;
constexpr std::size_t kOBSPHeaderSize = 160;
constexpr int kOBSPSlotCount = 19;

// Lump slots. Slots 0, 1, 13 and 15-18 are carried in the header but never read;
// the map compiler keeps the entity text in slot 0.
enum TOBSPSlot : int {
    slotEntities = 0,
    slotTextureNames = 2,
    slotPlanes = 3,
    slotNodes = 4,
    slotLeaves = 5,
    slotValues6 = 6,
    slotValues7 = 7,
    slotRecords8 = 8,
    slotRecords9 = 9,
    slotFaces = 10,
    slotElements = 11,
    slotVertices = 12,
    slotLightmaps = 14,
};

// Stored sizes; records are packed, so these are not sizeof() of the structs.
constexpr std::size_t kPlaneRecordSize = 16;
constexpr std::size_t kNodeRecordSize = 36;
constexpr std::size_t kLeafRecordSize = 48;
constexpr std::size_t kValueRecordSize = 4;
constexpr std::size_t kSlot8RecordSize = 8;
constexpr std::size_t kSlot9RecordSize = 16;
constexpr std::size_t kFaceRecordSize = 97;
constexpr std::size_t kElementRecordSize = 4;
constexpr std::size_t kVertexRecordSize = 68;

constexpr std::int32_t kLightmapSide = 256;
constexpr std::size_t kLightmapBytes = 256 * 256 * 3;  // 196 608

// One directory entry: the lump's first byte counted from the header's first
// byte, and its length in bytes.
struct TOBSPLumpSlot {
    std::int32_t offset = 0;
    std::int32_t length = 0;
};

struct TOBSPHeader {
    std::uint32_t magic = 0;
    std::int32_t version = 0;
    std::array<TOBSPLumpSlot, kOBSPSlotCount> slots{};
};

// Human name of a slot for messages and dumps ("faces", "slot 13", ...).
const char* OBSPSlotName(int slot);

}  // namespace krellshot
