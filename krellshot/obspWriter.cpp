/*
 * Builds a complete OBSP file in memory and makes sure that a scan for the first "{" LF lands on
 * the entity text. WriteOBSPMap encodes each lump once with EncodeLump, then repeatedly has Layout
 * assemble the file and FindFirstBlockOpener search it. When a header number happens to contain
 * the pair, one byte of padding or lump tail is added and the whole file is laid out again, since
 * that shifts later offsets too.
 */
#include "obspWriter.h"

#include <algorithm>
#include <array>

#include "obspRecords.h"

namespace krellshot {
namespace {

// This is both the order of the lumps in the file and the key to the lumps vector: lumps[i]
// belongs to kWrittenSlots[i]. The entity slot is absent because its text is passed separately and
// written first.
const int kWrittenSlots[] = {slotTextureNames, slotPlanes,   slotNodes, slotLeaves,   slotValues6,  slotValues7,
                             slotRecords8,     slotRecords9, slotFaces, slotElements, slotVertices, slotLightmaps};

// Bytes that may follow a lump's contents without changing what is read:
// characters after the last NUL of the name lump and partial records are
// ignored, and zero bytes after the entity text's NUL end the scan just the same.
std::uint8_t TailFiller(int slot) { return slot == slotTextureNames ? 'x' : 0; }

// For record lumps the limit is one byte less than a record, because a full record's worth of
// filler would be read as an extra record. Slots that are not written get 0, so their length is
// never stretched.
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
    // Offsets count from the start of the header, so the first free byte lies after the header and
    // its padding.
    std::size_t cursor = kOBSPHeaderSize + padding;
    result.entityOffset = cursor;
    const std::size_t entityLength = entityText.size() + 1 + tails[slotEntities];
    header.slots[slotEntities] = {static_cast<std::int32_t>(cursor), static_cast<std::int32_t>(entityLength)};
    cursor += entityLength;
    // Offsets are fixed here before any lump is written; the second loop must emit the same lumps
    // with the same tails in the same order, or the header would point to the wrong bytes.
    for (std::size_t i = 0; i < lumps.size(); ++i) {
        const int slot = kWrittenSlots[i];
        const std::size_t length = lumps[i].size() + tails[slot];
        header.slots[slot] = {static_cast<std::int32_t>(cursor), static_cast<std::int32_t>(length)};
        cursor += length;
    }
    common::ByteSink out;
    out.reserve(cursor);
    WriteHeader(out, header);
    out.fill(padding, 0);
    out.text(entityText);
    out.fill(1 + tails[slotEntities], 0);  // the NUL that ends the text, then the tail
    for (std::size_t i = 0; i < lumps.size(); ++i) {
        const int slot = kWrittenSlots[i];
        out.raw(lumps[i].data(), lumps[i].size());
        // The name lump is filled with 'x' because each zero byte there would end another, empty
        // name.
        out.fill(tails[slot], TailFiller(slot));
    }
    result.bytes = out.take();
    return result;
}

}  // namespace

std::vector<std::uint8_t> EncodeLump(const TOBSPMap& map, int slot) {
    common::ByteSink out;
    switch (slot) {
        case slotTextureNames:
            for (const auto& name : map.TextureNames) out.cString(name);
            break;
        case slotPlanes: WriteRecords(out, map.Planes, kPlaneRecordSize); break;
        case slotNodes: WriteRecords(out, map.Nodes, kNodeRecordSize); break;
        case slotLeaves: WriteRecords(out, map.Leaves, kLeafRecordSize); break;
        case slotValues6: WriteRecords(out, map.Slot6Values, kValueRecordSize); break;
        case slotValues7: WriteRecords(out, map.Slot7Values, kValueRecordSize); break;
        case slotRecords8: WriteRecords(out, map.Slot8Records, kSlot8RecordSize); break;
        case slotRecords9: WriteRecords(out, map.Slot9Records, kSlot9RecordSize); break;
        case slotFaces: WriteRecords(out, map.Faces, kFaceRecordSize); break;
        case slotElements: WriteRecords(out, map.Elements, kElementRecordSize); break;
        case slotVertices: WriteRecords(out, map.Vertices, kVertexRecordSize); break;
        // Lightmap data is already raw bytes, so it is returned as it stands and the sink stays
        // unused.
        case slotLightmaps: return map.LightmapData;
        // The entity slot also ends here and gives an empty lump, as a TOBSPMap holds no entity
        // text.
        default: break;
    }
    return out.take();
}

// Both bytes of the pair must lie below limit. A miss returns bytes.size() even when limit is
// smaller, so callers compare with the size and not with limit.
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
    // Offsets and lengths are stored as signed 32-bit numbers. Stopping at 0x7fff0000 leaves 65535
    // bytes below the maximum, far more than the 256 attempts can add at one byte each.
    if (total > 0x7fff0000u) return {.bytes = {}, .entityOffset = 0, .padding = 0, .error = "map too large"};

    const bool hasBlocks = entityText.size() >= 2 && entityText[0] == '{' && entityText[1] == '\n';
    std::size_t padding = 0;
    std::array<std::size_t, kOBSPSlotCount> tails{};
    for (int attempt = 0; attempt < 256; ++attempt) {
        TOBSPWriteResult result = Layout(entityText, lumps, padding, tails);
        // The text's own opener starts at entityOffset, and its LF at entityOffset + 1 is just
        // outside this limit, so only earlier pairs are found. Without blocks there is no proper
        // opener, so the whole file must be free of the pair.
        const std::size_t limit = hasBlocks ? result.entityOffset + 1 : result.bytes.size();
        const std::size_t pair = FindFirstBlockOpener(result.bytes, limit);
        if (pair == result.bytes.size()) return result;
        if (!hasBlocks || pair + 1 >= kOBSPHeaderSize) break;
        // The pair sits in the header: change the field that holds its "{"
        // byte. An offset moves with the padding, a length with its lump's tail.
        const std::size_t field = (pair - 8) / 4;  // 0 = slot 0 offset, 1 = slot 0 length, ...
        // Fields alternate between offset and length. An entity length of 2683 is 0x0A7B, stored
        // as 7B 0A, which reads as "{" LF; one tail byte makes it 7C 0A and the pair is gone.
        const int slot = static_cast<int>(field / 2);
        const bool isLength = field % 2 == 1;
        if (isLength && tails[slot] < MaxTail(slot)) {
            ++tails[slot];
        } else {
            // Also used for a length whose tail is full: padding leaves that length alone but
            // moves the offsets of the entity text and the lumps.
            ++padding;
        }
    }
    return {.bytes = {},
            .entityOffset = 0,
            .padding = 0,
            .error = "the map data holds a \"{\" LF pair before the entity text that padding cannot remove"};
}

}  // namespace krellshot
