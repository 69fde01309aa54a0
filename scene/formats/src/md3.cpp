/*
 * Parses MD3 models and their tag tables from bytes, and finds tags by name and frame. ParseMd3
 * and ParseMd3Tags read the header first, since its counts and offsets steer the later reads.
 * Md3Parser opens a new reader for a block and seeks to it, so the order of the blocks in the file
 * does not matter. Before a block's records are allocated and read, requireRecords() compares them
 * with the file length, and input that fails a check throws FormatError. The Load functions put
 * the reading of the file in front.
 */
#include "scene/formats/md3.h"

#include <cmath>
#include <numbers>

#include "common/byte_reader.h"
#include "common/file_bytes.h"
#include "common/text_case.h"
#include "record_bounds.h"
#include "scene/formats/format_error.h"
#include "common/line_words.h"

namespace scene::formats {
namespace {

// This and the sizes below are those of the stored records, needed for bounds checks. readHeader()
// takes in 104 of these 108 bytes and leaves the last field unread.
constexpr std::size_t kHeaderSize = 108;
// Three vectors, a radius and a 16-byte name: 36 + 4 + 16.
constexpr std::size_t kFrameSize = 56;
// A 64-byte name, an origin and three axes: 64 + 12 + 36.
constexpr std::size_t kTagSize = 112;
// Identifier, name, flags, four counts and five offsets: 4 + 64 + 4 + 16 + 20.
constexpr std::size_t kSurfaceHeaderSize = 108;
constexpr std::size_t kShaderSize = 68;
constexpr std::size_t kTriangleSize = 12;
constexpr std::size_t kTexCoordSize = 8;
// Three 16-bit coordinates and a packed 16-bit normal.
constexpr std::size_t kVertexSize = 8;
// Coordinates are stored in steps of 1/64, so a stored 96 means 1.5.
constexpr float kVertexScale = 1.0f / 64.0f;

struct Header {
    std::string name;
    std::int32_t version = 0;
    std::int32_t flags = 0;
    std::int32_t frameCount = 0;
    std::int32_t tagCount = 0;
    std::int32_t surfaceCount = 0;
    std::int32_t skinCount = 0;
    std::int32_t framesOffset = 0;
    std::int32_t tagsOffset = 0;
    std::int32_t surfacesOffset = 0;
};

class Md3Parser {
public:
    Md3Parser(std::span<const std::uint8_t> bytes, const std::string& fileName) : bytes_(bytes), fileName_(fileName) {}

    Header readHeader() {
        if (bytes_.size() < kHeaderSize) {
            fail("truncated header (" + std::to_string(bytes_.size()) + " bytes, an MD3 header needs 108)");
        }
        common::ByteReader in(bytes_);
        char ident[4];
        in.bytes(ident, 4);
        if (std::string_view(ident, 4) != "IDP3") fail("not an MD3 file (identifier is not IDP3)");
        Header header;
        header.version = in.i32le();
        header.name = in.fixedString(64);
        header.flags = in.i32le();
        header.frameCount = in.i32le();
        header.tagCount = in.i32le();
        header.surfaceCount = in.i32le();
        header.skinCount = in.i32le();
        header.framesOffset = in.i32le();
        header.tagsOffset = in.i32le();
        header.surfacesOffset = in.i32le();
        // Frame and tag counts are later cast to std::size_t for sizing vectors, where a negative
        // number would turn into a huge one.
        if (header.frameCount < 0 || header.tagCount < 0 || header.surfaceCount < 0) {
            fail("negative frame, tag or surface count");
        }
        if (header.frameCount == 0) fail("the model has no frames");
        return header;
    }

    std::vector<Md3Frame> readFrames(const Header& header) {
        requireRecords(header.framesOffset, header.frameCount, kFrameSize, "frames");
        common::ByteReader in(bytes_);
        in.seek(static_cast<std::size_t>(header.framesOffset));
        // Sized after the bounds check, so the allocation is limited by what the file can hold.
        std::vector<Md3Frame> frames(static_cast<std::size_t>(header.frameCount));
        for (Md3Frame& frame : frames) {
            frame.minBounds = readVec3(in);
            frame.maxBounds = readVec3(in);
            frame.localOrigin = readVec3(in);
            frame.radius = in.f32le();
            frame.name = in.fixedString(16);
        }
        return frames;
    }

    Md3TagTable readTags(const Header& header) {
        // Both counts are non-negative 32-bit values, so the product fits.
        const std::int64_t records = std::int64_t(header.frameCount) * std::int64_t(header.tagCount);
        requireRecords(header.tagsOffset, records, kTagSize, "tags");
        common::ByteReader in(bytes_);
        in.seek(static_cast<std::size_t>(header.tagsOffset));
        Md3TagTable table;
        table.frameCount = header.frameCount;
        table.tagCount = header.tagCount;
        // The entries are stored frame by frame, tagCount at a time, which is the layout find()
        // relies on.
        table.tags.resize(static_cast<std::size_t>(records));
        for (Md3Tag& tag : table.tags) {
            tag.name = in.fixedString(64);
            tag.origin = readVec3(in);
            for (glm::vec3& axis : tag.axis) axis = readVec3(in);
        }
        return table;
    }

    std::vector<Md3Surface> readSurfaces(const Header& header) {
        // Grows one surface at a time, as surfaceCount has no upper check of its own: if it is too
        // high, the walk fails at the first surface header that does not fit.
        std::vector<Md3Surface> surfaces;
        // The header gives the position of the first surface alone; readSurface() reports where
        // one ends, and the next begins there.
        std::int64_t surfaceStart = header.surfacesOffset;
        for (std::int32_t i = 0; i < header.surfaceCount; ++i) {
            std::int64_t surfaceEnd = 0;
            surfaces.push_back(readSurface(header, i, surfaceStart, surfaceEnd));
            surfaceStart = surfaceEnd;
        }
        return surfaces;
    }

private:
    [[noreturn]] void fail(const std::string& what) const { throw FormatError(fileName_ + ": " + what); }

    // The count is 64-bit because tags and vertices pass the product of two 32-bit counts. Even an
    // empty block needs an offset that is not negative.
    void requireRecords(std::int64_t offset, std::int64_t count, std::size_t recordSize,
                        const std::string& what) const {
        if (offset < 0) fail(what + " offset is negative");
        if (!RecordsFit(offset, count, recordSize, bytes_.size())) {
            fail(what + " (" + std::to_string(count) + " at offset " + std::to_string(offset) +
                 ") run past the end of the file");
        }
    }

    // Separate statements fix the order of the reads; as function arguments they could be
    // evaluated in any order and swap the coordinates.
    static glm::vec3 readVec3(common::ByteReader& in) {
        const float x = in.f32le();
        const float y = in.f32le();
        const float z = in.f32le();
        return {x, y, z};
    }

    // The start counts from the beginning of the file, while the offsets stored in the surface
    // count from that start. On success, end receives the position where the next surface would
    // begin.
    Md3Surface readSurface(const Header& header, std::int32_t index, std::int64_t start, std::int64_t& end) {
        const std::string label = "surface " + std::to_string(index);
        requireRecords(start, 1, kSurfaceHeaderSize, label + " header");
        common::ByteReader in(bytes_);
        in.seek(static_cast<std::size_t>(start));
        char ident[4];
        in.bytes(ident, 4);
        if (std::string_view(ident, 4) != "IDP3") fail(label + " has a bad identifier");
        Md3Surface surface;
        surface.name = in.fixedString(64);
        surface.flags = in.i32le();
        const std::int32_t frameCount = in.i32le();
        const std::int32_t shaderCount = in.i32le();
        const std::int32_t vertexCount = in.i32le();
        const std::int32_t triangleCount = in.i32le();
        const std::int32_t trianglesOffset = in.i32le();
        const std::int32_t shadersOffset = in.i32le();
        const std::int32_t texCoordsOffset = in.i32le();
        const std::int32_t verticesOffset = in.i32le();
        const std::int32_t endOffset = in.i32le();
        if (frameCount < 0 || shaderCount < 0 || vertexCount < 0 || triangleCount < 0) {
            fail(label + " has a negative count");
        }
        // A surface carries one set of vertices per model frame, so a frame number that is valid
        // for the model is valid for its surfaces too.
        if (frameCount != header.frameCount) {
            fail(label + " has " + std::to_string(frameCount) + " frames but the model has " +
                 std::to_string(header.frameCount));
        }
        // The next surface follows this one; a surface shorter than its own
        // header would make the walk go backwards or stand still.
        if (endOffset < static_cast<std::int32_t>(kSurfaceHeaderSize)) fail(label + " has a bad end offset");
        // A surface at 1000 with an end offset of 500 puts the next one at 1500. An end equal to
        // the file length is accepted, as nothing need follow the last surface.
        end = start + endOffset;
        if (end > static_cast<std::int64_t>(bytes_.size())) fail(label + " ends past the end of the file");

        // Both counts must be set before the block readers run: readTriangles() checks corners
        // against vertexCount, and the two readers after it size their vectors from these fields.
        surface.frameCount = frameCount;
        surface.vertexCount = vertexCount;
        readShaders(surface, start + shadersOffset, shaderCount, label);
        readTriangles(surface, start + trianglesOffset, triangleCount, label);
        readTexCoords(surface, start + texCoordsOffset, label);
        readVertices(surface, start + verticesOffset, label);
        return surface;
    }

    void readShaders(Md3Surface& surface, std::int64_t offset, std::int32_t count, const std::string& label) {
        requireRecords(offset, count, kShaderSize, label + " shaders");
        common::ByteReader in(bytes_);
        in.seek(static_cast<std::size_t>(offset));
        surface.shaders.resize(static_cast<std::size_t>(count));
        for (Md3Shader& shader : surface.shaders) {
            shader.name = in.fixedString(64);
            shader.index = in.i32le();
        }
    }

    void readTriangles(Md3Surface& surface, std::int64_t offset, std::int32_t count, const std::string& label) {
        requireRecords(offset, count, kTriangleSize, label + " triangles");
        common::ByteReader in(bytes_);
        in.seek(static_cast<std::size_t>(offset));
        surface.triangles.resize(static_cast<std::size_t>(count));
        for (std::size_t t = 0; t < surface.triangles.size(); ++t) {
            for (std::uint32_t& corner : surface.triangles[t]) {
                const std::int32_t vertex = in.i32le();
                // With 10 vertices the valid numbers are 0 to 9. A corner that passes can index
                // the texture coordinates, or the vertices of one frame, without going out of
                // range.
                if (vertex < 0 || vertex >= surface.vertexCount) {
                    fail(label + " triangle " + std::to_string(t) + " uses vertex " + std::to_string(vertex) + " of " +
                         std::to_string(surface.vertexCount));
                }
                corner = static_cast<std::uint32_t>(vertex);
            }
        }
    }

    void readTexCoords(Md3Surface& surface, std::int64_t offset, const std::string& label) {
        // One pair per vertex, shared by the frames, so the count is not multiplied by frameCount
        // as it is in readVertices().
        requireRecords(offset, surface.vertexCount, kTexCoordSize, label + " texture coordinates");
        common::ByteReader in(bytes_);
        in.seek(static_cast<std::size_t>(offset));
        surface.texCoords.resize(static_cast<std::size_t>(surface.vertexCount));
        for (glm::vec2& st : surface.texCoords) {
            st.x = in.f32le();
            st.y = in.f32le();
        }
    }

    void readVertices(Md3Surface& surface, std::int64_t offset, const std::string& label) {
        // The vertices of frame 0 come first, then those of frame 1, so vertex v of frame f is
        // entry f * vertexCount + v. With 3 frames of 100 vertices there are 300 records.
        const std::int64_t records = std::int64_t(surface.frameCount) * std::int64_t(surface.vertexCount);
        requireRecords(offset, records, kVertexSize, label + " vertices");
        common::ByteReader in(bytes_);
        in.seek(static_cast<std::size_t>(offset));
        surface.vertices.resize(static_cast<std::size_t>(records));
        for (Md3Vertex& vertex : surface.vertices) {
            const float x = in.i16le() * kVertexScale;
            const float y = in.i16le() * kVertexScale;
            const float z = in.i16le() * kVertexScale;
            vertex.position = {x, y, z};
            vertex.normal = DecodeMd3Normal(in.u16le());
        }
    }

    // Neither the bytes nor the name below is owned; both must stay alive while the parser is in
    // use.
    std::span<const std::uint8_t> bytes_;
    const std::string& fileName_;
};

std::vector<std::uint8_t> ReadMeshFile(const std::string& path) {
    auto bytes = common::ReadFileBytes(path);
    if (!bytes) throw MissingFileError(FileNotFoundMessage(path));
    // Moves the buffer out of the result, as returning *bytes plainly would copy the whole file.
    return std::move(*bytes);
}

}  // namespace

// Returns the first match within the frame, ignoring case and surrounding blanks, or null if there
// is none or the frame is out of range. The pointer leads into tags and holds only while that
// vector is left unchanged.
const Md3Tag* Md3TagTable::find(std::string_view name, int frame) const {
    if (frame < 0 || frame >= frameCount || tagCount <= 0) return nullptr;
    const std::string_view wanted = common::Trim(name);
    // With 3 tags per frame, frame 2 covers entries 6 to 8.
    const std::size_t first = static_cast<std::size_t>(frame) * static_cast<std::size_t>(tagCount);
    // The second test stops the search when tags holds fewer entries than the two counts promise.
    for (std::size_t i = first; i < first + static_cast<std::size_t>(tagCount) && i < tags.size(); ++i) {
        if (common::EqualsIgnoreCase(common::Trim(tags[i].name), wanted)) return &tags[i];
    }
    return nullptr;
}

// Unpacks two angles, one per byte, into a vector of length 1. A byte counts steps of 1/255 of a
// full turn. A packed 0 gives (0, 0, 1), while 0x0080 turns the low-byte angle just past half a
// circle and gives about (-0.01, 0, -1).
glm::vec3 DecodeMd3Normal(std::uint16_t packed) {
    constexpr float kStep = 2.0f * std::numbers::pi_v<float> / 255.0f;
    const float lat = static_cast<float>((packed >> 8) & 0xFF) * kStep;
    const float lng = static_cast<float>(packed & 0xFF) * kStep;
    return {std::cos(lat) * std::sin(lng), std::sin(lat) * std::sin(lng), std::cos(lng)};
}

// A failed check throws out of this function, so the caller never receives a partly filled model.
// The version, flags and skin count are passed on as stored, without a check.
Md3Model ParseMd3(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    Md3Parser parser(bytes, fileName);
    const Header header = parser.readHeader();
    Md3Model model;
    model.name = header.name;
    model.version = header.version;
    model.flags = header.flags;
    model.skinCount = header.skinCount;
    model.frames = parser.readFrames(header);
    model.tagTable = parser.readTags(header);
    model.surfaces = parser.readSurfaces(header);
    return model;
}

// Reads neither frames nor surfaces, so damage in those blocks does not keep the tags from
// loading.
Md3TagTable ParseMd3Tags(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    Md3Parser parser(bytes, fileName);
    return parser.readTags(parser.readHeader());
}

// The temporary byte vector lives until ParseMd3 has returned, which is as long as the parser
// needs its view of it.
Md3Model LoadMd3(const std::string& path) { return ParseMd3(ReadMeshFile(path), path); }

Md3TagTable LoadMd3Tags(const std::string& path) { return ParseMd3Tags(ReadMeshFile(path), path); }

}  // namespace scene::formats
