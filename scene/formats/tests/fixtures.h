#pragma once
// Small byte-level builders for reader fixtures, shared by the tests and the
// fuzz corpus writer.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace scene::formats::fixtures {

class ByteWriter {
public:
    std::vector<std::uint8_t> bytes;

    std::size_t size() const { return bytes.size(); }
    ByteWriter& u8(unsigned value);
    ByteWriter& u16(unsigned value);
    ByteWriter& u32(std::uint32_t value);
    ByteWriter& i16(int value) { return u16(static_cast<std::uint16_t>(value)); }
    ByteWriter& i32(std::int32_t value) { return u32(static_cast<std::uint32_t>(value)); }
    ByteWriter& f32(float value);
    ByteWriter& text(const std::string& value);                      // no terminator
    ByteWriter& cstring(const std::string& value);                   // NUL-terminated
    ByteWriter& fixed(const std::string& value, std::size_t width);  // NUL-padded
    ByteWriter& raw(const std::vector<std::uint8_t>& value);
    void patchU32(std::size_t offset, std::uint32_t value);
    void patchI32(std::size_t offset, std::int32_t value) { patchU32(offset, static_cast<std::uint32_t>(value)); }
};

// Field offsets inside the MD3 headers, for tests that damage them.
namespace md3 {
inline constexpr std::size_t kFrameCount = 76, kTagCount = 80, kSurfaceCount = 84, kFramesOffset = 92, kTagsOffset = 96,
                             kSurfacesOffset = 100, kHeaderSize = 108;
inline constexpr std::size_t kSurfFrameCount = 72, kSurfShaderCount = 76, kSurfVertexCount = 80,
                             kSurfTriangleCount = 84, kSurfTrianglesOffset = 88, kSurfShadersOffset = 92,
                             kSurfTexCoordsOffset = 96, kSurfVerticesOffset = 100, kSurfEndOffset = 104;
}  // namespace md3

struct Md3Spec {
    int frames = 2;
    std::vector<std::string> tagNames{"tag_torso", "tag_head"};
    int surfaces = 1;
    int vertices = 3;
    std::vector<std::array<std::int32_t, 3>> triangles{{0, 1, 2}};
};

// Tag t of frame f has origin (f, t, 0.5) and axes x, y, z scaled by f + 1.
// Vertex v of frame f lies at (v + f, 2v, -v) units with normal code
// 0x0040 + v. The first surface starts at md3.surfaceStart.
struct Md3Bytes {
    std::vector<std::uint8_t> bytes;
    std::size_t surfaceStart = 0;
};
Md3Bytes MakeMd3(const Md3Spec& spec = {});

// Nested 3DS chunks; end() writes the length of the innermost open chunk.
class ChunkWriter {
public:
    ByteWriter out;
    void begin(std::uint16_t id);
    void end();

private:
    std::vector<std::size_t> open_;
};

// A main chunk with a version, an editor holding one material "Stone" with
// texture "stone.jpg" and one object "Cube" with 4 vertices, 2 faces using
// "Stone", 4 texture coordinates and local axes; an unknown chunk 0x1234 is
// placed before each known one at every level.
std::vector<std::uint8_t> Make3ds(bool withUnknownChunks = true);

// An 18-byte TGA header followed by the given id, colour map and pixels.
std::vector<std::uint8_t> MakeTga(int imageType, int width, int height, int bitsPerPixel, int descriptor,
                                  const std::vector<std::uint8_t>& body, int mapLength = 0, int mapEntryBits = 0,
                                  int mapFirst = 0);

struct BmpSpec {
    int width = 2;
    int height = 2;  // negative: rows top to bottom
    int bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::uint32_t infoSize = 40;
    std::uint32_t coloursUsed = 0;
    std::vector<std::array<std::uint8_t, 3>> palette{};  // RGB
    std::vector<std::uint32_t> masks{};                  // bit fields, written after a 40-byte header
    std::vector<std::uint8_t> pixels{};                  // already padded rows, as stored
};
std::vector<std::uint8_t> MakeBmp(const BmpSpec& spec);

// RGB rows top to bottom, encoded with libjpeg at the given quality.
std::vector<std::uint8_t> EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgb, int quality = 95);

}  // namespace scene::formats::fixtures
