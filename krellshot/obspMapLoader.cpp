#include "obspMapLoader.h"

#include <stdexcept>
#include <string_view>

#include "obspRecords.h"

namespace krellshot {
namespace {

void CheckIndex(std::int64_t index, std::size_t count, const char* table) {
    if (index < 0 || static_cast<std::uint64_t>(index) >= count) {
        throw std::out_of_range(std::string("OBSP ") + table + " index " + std::to_string(index) +
                                " outside 0.." + std::to_string(static_cast<std::int64_t>(count) - 1));
    }
}

// Reads lumps from one stream, checking each against the stream's end first.
class LumpReader {
public:
    LumpReader(std::istream& stream, std::streamoff base, std::streamoff end) : stream_(stream), base_(base), end_(end) {}

    // Reads the whole lump into bytes; false with error set when the lump lies
    // outside the stream or the stream fails.
    bool Read(int slot, const TOBSPLumpSlot& lump, std::vector<std::uint8_t>& bytes, std::string& error) {
        bytes.clear();
        if (lump.length < 0 || lump.offset < 0) {
            error = Describe(slot, lump) + " has a negative offset or length";
            return false;
        }
        if (lump.length == 0) return true;
        const std::streamoff first = base_ + lump.offset;
        if (first > end_ || lump.length > end_ - first) {
            error = Describe(slot, lump) + " runs past the end of the stream (" +
                    std::to_string(end_ - base_) + " bytes of map data)";
            return false;
        }
        bytes.resize(static_cast<std::size_t>(lump.length));
        stream_.clear();
        stream_.seekg(first);
        stream_.read(reinterpret_cast<char*>(bytes.data()), lump.length);
        if (stream_.gcount() != lump.length) {
            error = Describe(slot, lump) + " could not be read from the stream";
            return false;
        }
        return true;
    }

private:
    static std::string Describe(int slot, const TOBSPLumpSlot& lump) {
        return "lump " + std::to_string(slot) + " (" + OBSPSlotName(slot) + ") at offset " +
               std::to_string(lump.offset) + " with length " + std::to_string(lump.length);
    }
    std::istream& stream_;
    std::streamoff base_;
    std::streamoff end_;
};

template <typename Record, typename Decode>
void DecodeRecords(const std::vector<std::uint8_t>& bytes, std::size_t recordSize, std::vector<Record>& out,
                   Decode decode) {
    const std::size_t count = bytes.size() / recordSize;  // trailing partial record ignored
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = decode(bytes.data() + i * recordSize);
}

std::uint32_t DecodeU32(const std::uint8_t* b) {
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

template <typename Raw>
Raw DecodeRaw(const std::uint8_t* b) {
    Raw record;
    std::copy(b, b + record.bytes.size(), record.bytes.begin());
    return record;
}

}  // namespace

std::vector<std::string> SplitTextureNames(const std::uint8_t* bytes, std::size_t length) {
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (bytes[i] == 0) {
            names.emplace_back(reinterpret_cast<const char*>(bytes) + start, i - start);
            start = i + 1;
        }
    }
    return names;
}

TOBSPMap::TOBSPMap() { Clear(); }

void TOBSPMap::Clear() {
    TextureNames.clear();
    Planes.clear();
    Nodes.clear();
    Leaves.clear();
    Slot6Values.clear();
    Slot7Values.clear();
    Slot8Records.clear();
    Slot9Records.clear();
    Faces.clear();
    Elements.clear();
    Vertices.clear();
    LightmapData.clear();
    LightmapHeight = kLightmapSide;
    LightmapWidth = kLightmapSide;
    LightmapCount = 0;
}

bool TOBSPMap::LoadFromStream(std::istream& stream) {
    lastFailureWasHeader_ = true;
    const std::streamoff base = stream.tellg();
    if (base < 0) {
        lastError_ = "the stream has no readable position";
        return false;
    }
    std::uint8_t headerBytes[kOBSPHeaderSize];
    stream.read(reinterpret_cast<char*>(headerBytes), kOBSPHeaderSize);
    if (stream.gcount() != static_cast<std::streamsize>(kOBSPHeaderSize)) {
        lastError_ = "the header is shorter than 160 bytes";
        return false;
    }
    const TOBSPHeader header = DecodeHeader(headerBytes);
    if (header.magic != kOBSPMagic) {
        lastError_ = "not an OBSP map (wrong magic)";
        return false;
    }
    if (header.version != kOBSPVersion) {
        lastError_ = "unsupported OBSP version " + std::to_string(header.version);
        return false;
    }
    lastFailureWasHeader_ = false;
    stream.clear();
    stream.seekg(0, std::ios::end);
    const std::streamoff end = stream.tellg();
    if (end < 0) {
        lastError_ = "the stream's length cannot be found";
        return false;
    }

    // Everything is read into a fresh container and taken over only when every
    // lump was whole, so a rejected file leaves this one as it was.
    TOBSPMap loaded;
    LumpReader lumps(stream, base, end);
    std::vector<std::uint8_t> bytes;
    std::string error;
    auto read = [&](int slot) { return lumps.Read(slot, header.slots[slot], bytes, error); };

    if (!read(slotTextureNames)) return lastError_ = error, false;
    loaded.TextureNames = SplitTextureNames(bytes.data(), bytes.size());
    if (!read(slotPlanes)) return lastError_ = error, false;
    DecodeRecords(bytes, kPlaneRecordSize, loaded.Planes, DecodePlane);
    if (!read(slotNodes)) return lastError_ = error, false;
    DecodeRecords(bytes, kNodeRecordSize, loaded.Nodes, DecodeNode);
    if (!read(slotLeaves)) return lastError_ = error, false;
    DecodeRecords(bytes, kLeafRecordSize, loaded.Leaves, DecodeLeaf);
    if (!read(slotValues6)) return lastError_ = error, false;
    DecodeRecords(bytes, kValueRecordSize, loaded.Slot6Values, DecodeU32);
    if (!read(slotValues7)) return lastError_ = error, false;
    DecodeRecords(bytes, kValueRecordSize, loaded.Slot7Values, DecodeU32);
    if (!read(slotRecords8)) return lastError_ = error, false;
    DecodeRecords(bytes, kSlot8RecordSize, loaded.Slot8Records, DecodeRaw<TOBSPSlot8Record>);
    if (!read(slotRecords9)) return lastError_ = error, false;
    DecodeRecords(bytes, kSlot9RecordSize, loaded.Slot9Records, DecodeRaw<TOBSPSlot9Record>);
    if (!read(slotFaces)) return lastError_ = error, false;
    DecodeRecords(bytes, kFaceRecordSize, loaded.Faces, DecodeFace);
    if (!read(slotElements)) return lastError_ = error, false;
    DecodeRecords(bytes, kElementRecordSize, loaded.Elements, DecodeU32);
    if (!read(slotVertices)) return lastError_ = error, false;
    DecodeRecords(bytes, kVertexRecordSize, loaded.Vertices, DecodeVertex);
    if (!lumps.Read(slotLightmaps, header.slots[slotLightmaps], loaded.LightmapData, error)) {
        return lastError_ = error, false;
    }
    loaded.LightmapCount = static_cast<std::int32_t>(
        loaded.LightmapData.size() / (std::size_t(loaded.LightmapWidth) * std::size_t(loaded.LightmapHeight) * 3));

    *this = std::move(loaded);
    return true;
}

std::int32_t TOBSPMap::TextureCount() const { return static_cast<std::int32_t>(TextureNames.size()); }

const std::string& TOBSPMap::TextureName(std::int32_t index) const {
    CheckIndex(index, TextureNames.size(), "texture name");
    return TextureNames[index];
}

TOBSPPlane TOBSPMap::PlaneAt(std::int32_t index) const {
    CheckIndex(index, Planes.size(), "plane");
    return Planes[index];
}

std::int32_t TOBSPMap::NodeCount() const { return static_cast<std::int32_t>(Nodes.size()); }

TOBSPNode TOBSPMap::NodeAt(std::int32_t index) const {
    CheckIndex(index, Nodes.size(), "node");
    return Nodes[index];
}

std::int32_t TOBSPMap::LeafCount() const { return static_cast<std::int32_t>(Leaves.size()); }

TOBSPLeaf TOBSPMap::LeafAt(std::int32_t index) const {
    CheckIndex(index, Leaves.size(), "leaf");
    return Leaves[index];
}

std::int32_t TOBSPMap::FaceCount() const { return static_cast<std::int32_t>(Faces.size()); }

TOBSPFace TOBSPMap::FaceAt(std::int32_t index) const {
    CheckIndex(index, Faces.size(), "face");
    return Faces[index];
}

std::uint32_t TOBSPMap::ElementAt(std::int32_t index) const {
    CheckIndex(index, Elements.size(), "element");
    return Elements[index];
}

std::int32_t TOBSPMap::VertexCount() const { return static_cast<std::int32_t>(Vertices.size()); }

TOBSPVertex TOBSPMap::VertexAt(std::int32_t index) const {
    CheckIndex(index, Vertices.size(), "vertex");
    return Vertices[index];
}

std::uint8_t* TOBSPMap::LightmapPixels(std::int32_t index) {
    CheckIndex(index, static_cast<std::size_t>(LightmapCount), "lightmap");
    const std::size_t stride = std::size_t(LightmapWidth) * std::size_t(LightmapHeight) * 3;
    return LightmapData.data() + std::size_t(index) * stride;
}

}  // namespace krellshot
