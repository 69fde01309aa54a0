#include "obspWriter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "obspRecords.h"

namespace krellshot {
namespace {

template <typename Record, typename Encode>
std::vector<std::uint8_t> EncodeRecords(const std::vector<Record>& records, std::size_t size, Encode encode) {
    std::vector<std::uint8_t> bytes(records.size() * size);
    for (std::size_t i = 0; i < records.size(); ++i) encode(records[i], bytes.data() + i * size);
    return bytes;
}

void EncodeU32(std::uint32_t value, std::uint8_t* out) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

template <typename Raw>
void EncodeRaw(const Raw& record, std::uint8_t* out) {
    std::memcpy(out, record.bytes.data(), record.bytes.size());
}

const int kWrittenSlots[] = {slotTextureNames, slotPlanes, slotNodes,    slotLeaves,   slotValues6,  slotValues7,
                             slotRecords8,     slotRecords9, slotFaces, slotElements, slotVertices, slotLightmaps};

// Bytes that may follow a lump's contents without changing what is read:
// characters after the last NUL of the name lump and partial records are
// ignored, and zero bytes after the entity text's NUL end the scan just the same.
std::uint8_t TailFiller(int slot) { return slot == slotTextureNames ? 'x' : 0; }

std::size_t MaxTail(int slot) {
    switch (slot) {
        case slotEntities: return 255;
        case slotTextureNames: return 255;
        case slotPlanes: return kPlaneRecordSize - 1;
        case slotNodes: return kNodeRecordSize - 1;
        case slotLeaves: return kLeafRecordSize - 1;
        case slotValues6:
        case slotValues7: return kValueRecordSize - 1;
        case slotRecords8: return kSlot8RecordSize - 1;
        case slotRecords9: return kSlot9RecordSize - 1;
        case slotFaces: return kFaceRecordSize - 1;
        case slotElements: return kElementRecordSize - 1;
        case slotVertices: return kVertexRecordSize - 1;
        case slotLightmaps: return 255;
        default: return 0;
    }
}

// Lays the file out: header, `padding` zero bytes, the entity text with its
// NUL, then the lumps, each lump followed by tails[slot] filler bytes.
TOBSPWriteResult Layout(const std::string& entityText, const std::vector<std::vector<std::uint8_t>>& lumps,
                        std::size_t padding, const std::array<std::size_t, kOBSPSlotCount>& tails) {
    TOBSPWriteResult result;
    result.padding = padding;
    TOBSPHeader header;
    header.magic = kOBSPMagic;
    header.version = kOBSPVersion;
    std::size_t cursor = kOBSPHeaderSize + padding;
    result.entityOffset = cursor;
    const std::size_t entityLength = entityText.size() + 1 + tails[slotEntities];
    header.slots[slotEntities] = {static_cast<std::int32_t>(cursor), static_cast<std::int32_t>(entityLength)};
    cursor += entityLength;
    for (std::size_t i = 0; i < lumps.size(); ++i) {
        const int slot = kWrittenSlots[i];
        const std::size_t length = lumps[i].size() + tails[slot];
        header.slots[slot] = {static_cast<std::int32_t>(cursor), static_cast<std::int32_t>(length)};
        cursor += length;
    }
    result.bytes.assign(cursor, 0);
    EncodeHeader(header, result.bytes.data());
    std::memcpy(result.bytes.data() + result.entityOffset, entityText.data(), entityText.size());
    for (std::size_t i = 0; i < lumps.size(); ++i) {
        const int slot = kWrittenSlots[i];
        std::uint8_t* out = result.bytes.data() + header.slots[slot].offset;
        if (!lumps[i].empty()) std::memcpy(out, lumps[i].data(), lumps[i].size());
        std::fill(out + lumps[i].size(), out + lumps[i].size() + tails[slot], TailFiller(slot));
    }
    return result;
}

}  // namespace

std::vector<std::uint8_t> EncodeLump(const TOBSPMap& map, int slot) {
    switch (slot) {
        case slotTextureNames: {
            std::vector<std::uint8_t> bytes;
            for (const auto& name : map.TextureNames) {
                bytes.insert(bytes.end(), name.begin(), name.end());
                bytes.push_back(0);
            }
            return bytes;
        }
        case slotPlanes: return EncodeRecords(map.Planes, kPlaneRecordSize, EncodePlane);
        case slotNodes: return EncodeRecords(map.Nodes, kNodeRecordSize, EncodeNode);
        case slotLeaves: return EncodeRecords(map.Leaves, kLeafRecordSize, EncodeLeaf);
        case slotValues6: return EncodeRecords(map.Slot6Values, kValueRecordSize, EncodeU32);
        case slotValues7: return EncodeRecords(map.Slot7Values, kValueRecordSize, EncodeU32);
        case slotRecords8: return EncodeRecords(map.Slot8Records, kSlot8RecordSize, EncodeRaw<TOBSPSlot8Record>);
        case slotRecords9: return EncodeRecords(map.Slot9Records, kSlot9RecordSize, EncodeRaw<TOBSPSlot9Record>);
        case slotFaces: return EncodeRecords(map.Faces, kFaceRecordSize, EncodeFace);
        case slotElements: return EncodeRecords(map.Elements, kElementRecordSize, EncodeU32);
        case slotVertices: return EncodeRecords(map.Vertices, kVertexRecordSize, EncodeVertex);
        case slotLightmaps: return map.LightmapData;
        default: return {};
    }
}

std::size_t FindFirstBlockOpener(const std::vector<std::uint8_t>& bytes, std::size_t limit) {
    const std::size_t end = std::min(limit, bytes.size());
    for (std::size_t i = 0; i + 1 < end; ++i) {
        if (bytes[i] == '{' && bytes[i + 1] == '\n') return i;
    }
    return bytes.size();
}

TOBSPWriteResult WriteOBSPMap(const TOBSPMap& map, const std::string& entityText) {
    std::vector<std::vector<std::uint8_t>> lumps;
    for (const int slot : kWrittenSlots) lumps.push_back(EncodeLump(map, slot));
    std::size_t total = kOBSPHeaderSize + entityText.size() + 1;
    for (const auto& lump : lumps) total += lump.size();
    if (total > 0x7fff0000u) return {.bytes = {}, .entityOffset = 0, .padding = 0, .error = "map too large"};

    const bool hasBlocks = entityText.size() >= 2 && entityText[0] == '{' && entityText[1] == '\n';
    std::size_t padding = 0;
    std::array<std::size_t, kOBSPSlotCount> tails{};
    for (int attempt = 0; attempt < 256; ++attempt) {
        TOBSPWriteResult result = Layout(entityText, lumps, padding, tails);
        const std::size_t limit = hasBlocks ? result.entityOffset + 1 : result.bytes.size();
        const std::size_t pair = FindFirstBlockOpener(result.bytes, limit);
        if (pair == result.bytes.size()) return result;
        if (!hasBlocks || pair + 1 >= kOBSPHeaderSize) break;
        // The pair sits in the header: change the field that holds its "{"
        // byte. An offset moves with the padding, a length with its lump's tail.
        const std::size_t field = (pair - 8) / 4;  // 0 = slot 0 offset, 1 = slot 0 length, ...
        const int slot = static_cast<int>(field / 2);
        const bool isLength = field % 2 == 1;
        if (isLength && tails[slot] < MaxTail(slot)) {
            ++tails[slot];
        } else {
            ++padding;
        }
    }
    return {.bytes = {}, .entityOffset = 0, .padding = 0,
            .error = "the map data holds a \"{\" LF pair before the entity text that padding cannot remove"};
}

}  // namespace krellshot
