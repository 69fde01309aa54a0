/*
 * Loads a map from a stream into typed tables and gives index-checked access to them.
 * LoadFromStream notes where the map starts, validates the header, finds the stream's end, and
 * then has each used lump read through LumpReader and decoded into a fresh TOBSPMap that replaces
 * the current one. Malformed data ends in a false return with a stored reason, while a bad index
 * passed to an accessor throws std::out_of_range. Lumps are decoded separately, so indices that
 * point from one table into another are first checked when an accessor is called with them.
 */
#include "obspMapLoader.h"

#include <stdexcept>
#include <string_view>

#include "common/format_error.h"
#include "obspRecords.h"

namespace krellshot {
namespace {

void CheckIndex(std::int64_t index, std::size_t count, const char* table) {
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // value. For an empty table each index fails and the message reads "outside 0..-1".
    if (index < 0 || static_cast<std::uint64_t>(index) >= count) {
        throw std::out_of_range(std::string("OBSP ") + table + " index " + std::to_string(index) + " outside 0.." +
                                std::to_string(static_cast<std::int64_t>(count) - 1));
    }
}

// Reads lumps from one stream, checking each against the stream's end first.
class LumpReader {
public:
    // Both base and end are absolute stream positions; lump offsets count from base, so a map may
    // start in the middle of a stream.
    LumpReader(std::istream& stream, std::streamoff base, std::streamoff end)
        : stream_(stream), base_(base), end_(end) {}

    // The whole lump; common::FormatError when it lies outside the stream or
    // the stream fails.
    std::vector<std::uint8_t> Read(int slot, const TOBSPLumpSlot& lump) {
        if (lump.length < 0 || lump.offset < 0) Fail(slot, lump, " has a negative offset or length");
        // An empty lump returns before the range check, so its offset may point past the end.
        if (lump.length == 0) return {};
        const std::streamoff first = base_ + lump.offset;
        // Checked before the buffer is allocated, so a false length cannot ask for memory the
        // stream could never fill. With base 100, end 1100, offset 900 and length 200, first is
        // 1000 and only 100 bytes remain, so the lump is refused.
        if (first > end_ || lump.length > end_ - first) {
            Fail(slot, lump,
                 " runs past the end of the stream (" + std::to_string(end_ - base_) + " bytes of map data)");
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(lump.length));
        // Seeking does nothing on a stream whose fail flag is set, so flags left by earlier
        // operations are dropped first.
        stream_.clear();
        stream_.seekg(first);
        stream_.read(reinterpret_cast<char*>(bytes.data()), lump.length);
        if (stream_.gcount() != lump.length) Fail(slot, lump, " could not be read from the stream");
        return bytes;
    }

private:
    [[noreturn]] static void Fail(int slot, const TOBSPLumpSlot& lump, const std::string& problem) {
        throw common::FormatError("lump " + std::to_string(slot) + " (" + OBSPSlotName(slot) + ") at offset " +
                                  std::to_string(lump.offset) + " with length " + std::to_string(lump.length) +
                                  problem);
    }
    std::istream& stream_;
    std::streamoff base_;
    std::streamoff end_;
};

// The header at the stream's current position, checked to be an OBSP map of
// the one known version.
TOBSPHeader ReadMapHeader(std::istream& stream) {
    std::uint8_t headerBytes[kOBSPHeaderSize];
    stream.read(reinterpret_cast<char*>(headerBytes), kOBSPHeaderSize);
    // Reading fewer bytes than asked leaves the rest of the array unset, so the count is checked
    // before anything is decoded.
    if (stream.gcount() != static_cast<std::streamsize>(kOBSPHeaderSize)) {
        throw common::FormatError("the header is shorter than 160 bytes");
    }
    common::ByteReader reader(headerBytes);
    const TOBSPHeader header = ReadHeader(reader);
    // The magic comes first, so that an unrelated file is reported as no map and not as an unknown
    // version.
    if (header.magic != kOBSPMagic) throw common::FormatError("not an OBSP map (wrong magic)");
    if (header.version != kOBSPVersion) {
        throw common::FormatError("unsupported OBSP version " + std::to_string(header.version));
    }
    return header;
}

TOBSPMap ReadLumps(std::istream& stream, std::streamoff base, std::streamoff end, const TOBSPHeader& header) {
    // Everything is read into a fresh container and taken over only when every
    // lump was whole, so a rejected file leaves the caller's map as it was.
    TOBSPMap loaded;
    LumpReader lumps(stream, base, end);
    // Each read seeks to its own lump, so the lumps may lie in the file in whatever order.
    auto read = [&](int slot) { return lumps.Read(slot, header.slots[slot]); };
    const auto textureNames = read(slotTextureNames);
    loaded.TextureNames = SplitTextureNames(textureNames.data(), textureNames.size());
    loaded.Planes = ReadRecords<TOBSPPlane>(read(slotPlanes), kPlaneRecordSize);
    loaded.Nodes = ReadRecords<TOBSPNode>(read(slotNodes), kNodeRecordSize);
    loaded.Leaves = ReadRecords<TOBSPLeaf>(read(slotLeaves), kLeafRecordSize);
    loaded.Slot6Values = ReadRecords<std::uint32_t>(read(slotValues6), kValueRecordSize);
    loaded.Slot7Values = ReadRecords<std::uint32_t>(read(slotValues7), kValueRecordSize);
    loaded.Slot8Records = ReadRecords<TOBSPSlot8Record>(read(slotRecords8), kSlot8RecordSize);
    loaded.Slot9Records = ReadRecords<TOBSPSlot9Record>(read(slotRecords9), kSlot9RecordSize);
    loaded.Faces = ReadRecords<TOBSPFace>(read(slotFaces), kFaceRecordSize);
    loaded.Elements = ReadRecords<std::uint32_t>(read(slotElements), kElementRecordSize);
    loaded.Vertices = ReadRecords<TOBSPVertex>(read(slotVertices), kVertexRecordSize);
    loaded.LightmapData = read(slotLightmaps);
    // Width and height are 256 here, set by the constructor through Clear, so the divisor is
    // 196608. The division drops a partial last image: 400000 bytes count as 2 lightmaps, and the
    // remaining 6784 bytes stay in LightmapData but cannot be reached by index.
    loaded.LightmapCount = static_cast<std::int32_t>(
        loaded.LightmapData.size() / (std::size_t(loaded.LightmapWidth) * std::size_t(loaded.LightmapHeight) * 3));
    return loaded;
}

}  // namespace

std::vector<std::string> SplitTextureNames(const std::uint8_t* bytes, std::size_t length) {
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t i = 0; i < length; ++i) {
        // A name ends at its zero byte. Empty names are kept so that later ones hold their index,
        // and bytes after the last zero are dropped: 'a', 0, 0, 'b' gives "a" and an empty name.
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
    // The sides must stay nonzero, since ReadLumps divides by their product.
    LightmapHeight = kLightmapSide;
    LightmapWidth = kLightmapSide;
    LightmapCount = 0;
}

bool TOBSPMap::LoadFromStream(std::istream& stream) {
    // Decoding throws common::FormatError; the game's design wants a false
    // return with the reason, so this is the one place that turns it into one.
    try {
        // Set before the first check, so a failure in finding the position or in the header is
        // marked as a header failure; it is cleared once the header is accepted, and lump errors
        // then count as the other kind.
        lastFailureWasHeader_ = true;
        const std::streamoff base = stream.tellg();
        if (base < 0) throw common::FormatError("the stream has no readable position");
        const TOBSPHeader header = ReadMapHeader(stream);
        lastFailureWasHeader_ = false;
        stream.clear();
        stream.seekg(0, std::ios::end);
        // The end is an absolute position like base, and bytes that follow the map in the same
        // stream count as available to its lumps.
        const std::streamoff end = stream.tellg();
        if (end < 0) throw common::FormatError("the stream's length cannot be found");
        *this = ReadLumps(stream, base, end, header);
        return true;
    } catch (const common::FormatError& error) {
        // Only FormatError becomes a false return; other exceptions, such as a failed allocation,
        // pass on to the caller.
        lastError_ = error.what();
        return false;
    }
}

std::int32_t TOBSPMap::TextureCount() const { return static_cast<std::int32_t>(TextureNames.size()); }

// Returns a reference into the table, valid only until TextureNames changes; the record accessors
// below return copies.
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

// The pointer leads into LightmapData, so writes change the map itself, and it is invalid once
// that vector is reallocated or the map is loaded again. Image 1 starts at byte 196608, the same
// stride that ReadLumps uses for the count.
std::uint8_t* TOBSPMap::LightmapPixels(std::int32_t index) {
    CheckIndex(index, static_cast<std::size_t>(LightmapCount), "lightmap");
    const std::size_t stride = std::size_t(LightmapWidth) * std::size_t(LightmapHeight) * 3;
    return LightmapData.data() + std::size_t(index) * stride;
}

}  // namespace krellshot
