/*
 * Builds small binary pictures and models in memory, so that reader tests know the exact contents
 * of their input. ByteWriter appends little-endian fields to a growing vector, and each append
 * returns the writer so that calls chain in file order. Sizes and offsets not known in advance go
 * in as zeros and are patched once the data behind them is written: MakeMd3 does this for its
 * header offsets and ChunkWriter for chunk lengths. The TGA and BMP builders compute their headers
 * up front, while the JPEG builder hands the work to libjpeg.
 */
#include "fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <jpeglib.h>

namespace scene::formats::fixtures {

// Keeps the low eight bits, so a wider or negative value wraps instead of failing.
ByteWriter& ByteWriter::u8(unsigned value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    return *this;
}
// Low byte first: 0x1234 is stored as 34 12. u32 builds on this, so its low half also comes first.
ByteWriter& ByteWriter::u16(unsigned value) { return u8(value & 0xFF).u8((value >> 8) & 0xFF); }
ByteWriter& ByteWriter::u32(std::uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }
ByteWriter& ByteWriter::f32(float value) {
    std::uint32_t bits;
    // Copies the bit pattern rather than converting the number: 1.0f becomes 0x3F800000, stored as
    // 00 00 80 3F. The copy needs a 32-bit float.
    std::memcpy(&bits, &value, sizeof bits);
    return u32(bits);
}
ByteWriter& ByteWriter::text(const std::string& value) {
    for (const char c : value) u8(static_cast<unsigned char>(c));
    return *this;
}
ByteWriter& ByteWriter::cstring(const std::string& value) { return text(value).u8(0); }
// Writes exactly width bytes. A shorter text is padded with zeros; a text of width or more
// characters is cut and gets no terminator.
ByteWriter& ByteWriter::fixed(const std::string& value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) u8(i < value.size() ? static_cast<unsigned char>(value[i]) : 0);
    return *this;
}
ByteWriter& ByteWriter::raw(const std::vector<std::uint8_t>& value) {
    bytes.insert(bytes.end(), value.begin(), value.end());
    return *this;
}
void ByteWriter::patchU32(std::size_t offset, std::uint32_t value) {
    // Overwrites four bytes already written, low byte first, without changing the size. The at()
    // call throws std::out_of_range if the field runs past the end.
    for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

Md3Bytes MakeMd3(const Md3Spec& spec) {
    const int tagCount = static_cast<int>(spec.tagNames.size());
    ByteWriter w;
    w.text("IDP3").i32(15).fixed("fixture", 64).i32(0);
    w.i32(spec.frames).i32(tagCount).i32(spec.surfaces).i32(0);
    // The identifier, version, name and flags take 76 bytes and the four counts 16, so the offsets
    // start at byte 92. They are zeros until the position of each block is known.
    const std::size_t offsetsAt = w.size();
    w.i32(0).i32(0).i32(0).i32(0);

    w.patchI32(offsetsAt, static_cast<std::int32_t>(w.size()));
    for (int f = 0; f < spec.frames; ++f) {
        // The nine floats 0 to 8 give each bounds and origin component a different value, so a
        // reader that mixes up fields is noticed. A frame takes 56 bytes.
        for (int i = 0; i < 9; ++i) w.f32(static_cast<float>(i));
        w.f32(10.0f).fixed("frame" + std::to_string(f), 16);
    }
    w.patchI32(offsetsAt + 4, static_cast<std::int32_t>(w.size()));
    // Tags are stored frame by frame: tag t of frame f is entry f * tagCount + t.
    for (int f = 0; f < spec.frames; ++f) {
        for (int t = 0; t < tagCount; ++t) {
            w.fixed(spec.tagNames[static_cast<std::size_t>(t)], 64);
            w.f32(static_cast<float>(f)).f32(static_cast<float>(t)).f32(0.5f);
            const float s = static_cast<float>(f + 1);
            w.f32(s).f32(0).f32(0).f32(0).f32(s).f32(0).f32(0).f32(0).f32(s);
        }
    }
    Md3Bytes result;
    result.surfaceStart = w.size();
    w.patchI32(offsetsAt + 8, static_cast<std::int32_t>(w.size()));
    for (int s = 0; s < spec.surfaces; ++s) {
        const std::size_t start = w.size();
        const int triangleCount = static_cast<int>(spec.triangles.size());
        const int shaders = 1;
        // Offsets inside a surface count from the surface's own start, and its header is 108 bytes
        // long. With the default one triangle, three vertices and two frames, shaders start at
        // 120, texture coordinates at 188, vertices at 212, and the surface ends at 260.
        const int trianglesOffset = 108;
        const int shadersOffset = trianglesOffset + 12 * triangleCount;
        const int stOffset = shadersOffset + 68 * shaders;
        const int verticesOffset = stOffset + 8 * spec.vertices;
        const int endOffset = verticesOffset + 8 * spec.vertices * spec.frames;
        w.text("IDP3").fixed("surface" + std::to_string(s), 64).i32(0);
        w.i32(spec.frames).i32(shaders).i32(spec.vertices).i32(triangleCount);
        w.i32(trianglesOffset).i32(shadersOffset).i32(stOffset).i32(verticesOffset).i32(endOffset);
        for (const auto& triangle : spec.triangles) w.i32(triangle[0]).i32(triangle[1]).i32(triangle[2]);
        w.fixed("skin.tga", 64).i32(0);
        for (int v = 0; v < spec.vertices; ++v) w.f32(0.25f * static_cast<float>(v)).f32(0.5f);
        for (int f = 0; f < spec.frames; ++f) {
            for (int v = 0; v < spec.vertices; ++v) {
                // Positions are fixed point in 1/64 units, hence the factor 64. Each vertex takes
                // eight bytes: three coordinates and the packed normal.
                w.i16((v + f) * 64).i16(2 * v * 64).i16(-v * 64).u16(0x0040 + static_cast<unsigned>(v));
            }
        }
        // The offsets were computed before the data was written, so a change to one without the
        // other stops here instead of giving readers a malformed fixture.
        if (w.size() - start != static_cast<std::size_t>(endOffset)) throw std::logic_error("md3 fixture size");
    }
    // The last offset marks the end of the file, so it can be filled in only after the last
    // surface.
    w.patchI32(offsetsAt + 12, static_cast<std::int32_t>(w.size()));
    result.bytes = std::move(w.bytes);
    return result;
}

// Remembers where the chunk starts and writes its id with a zero length, which end() replaces.
void ChunkWriter::begin(std::uint16_t id) {
    open_.push_back(out.size());
    out.u16(id).u32(0);
}

// The length covers the six-byte header, the chunk's own data and its nested chunks. Each call
// needs a matching begin(), because the stack must not be empty.
void ChunkWriter::end() {
    const std::size_t start = open_.back();
    open_.pop_back();
    out.patchU32(start + 2, static_cast<std::uint32_t>(out.size() - start));
}

namespace {
// Writes a 12-byte chunk, six bytes of header and six of data, that a reader has to step over by
// its length.
void Unknown(ChunkWriter& c, bool enabled) {
    if (!enabled) return;
    c.begin(0x1234);
    c.out.u32(0xDEADBEEF).u16(7);
    c.end();
}
}  // namespace

std::vector<std::uint8_t> Make3ds(bool withUnknownChunks) {
    const bool u = withUnknownChunks;
    ChunkWriter c;
    c.begin(0x4D4D);
    // When enabled, this chunk is the first child of the main chunk and starts at byte 6.
    Unknown(c, u);
    c.begin(0x0002);
    c.out.u32(3);
    c.end();
    c.begin(0x3D3D);
    Unknown(c, u);
    c.begin(0xAFFF);
    Unknown(c, u);
    c.begin(0xA000);
    c.out.cstring("Stone");
    c.end();
    c.begin(0xA200);
    Unknown(c, u);
    c.begin(0xA300);
    c.out.cstring("stone.jpg");
    c.end();
    c.end();
    c.end();
    c.begin(0x4000);
    c.out.cstring("Cube");
    Unknown(c, u);
    c.begin(0x4100);
    Unknown(c, u);
    c.begin(0x4110);
    c.out.u16(4);
    const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (const auto& corner : corners) c.out.f32(corner[0]).f32(corner[1]).f32(corner[2]);
    c.end();
    c.begin(0x4120);
    // Two faces, each with three vertex indices and a flags word: (0, 1, 2) and (0, 2, 3), both
    // with flags 7. The material list that follows is nested in this chunk, behind the face array.
    c.out.u16(2).u16(0).u16(1).u16(2).u16(7).u16(0).u16(2).u16(3).u16(7);
    Unknown(c, u);
    c.begin(0x4130);
    c.out.cstring("Stone").u16(2).u16(0).u16(1);
    c.end();
    c.end();
    c.begin(0x4140);
    c.out.u16(4);
    for (const auto& corner : corners) c.out.f32(corner[0]).f32(corner[1]);
    c.end();
    c.begin(0x4160);
    // Four vectors of three floats counting from 0 to 11, so the last one reads (9, 10, 11).
    for (int i = 0; i < 12; ++i) c.out.f32(static_cast<float>(i));
    c.end();
    c.end();
    c.end();
    c.end();
    c.end();
    return c.out.bytes;
}

std::vector<std::uint8_t> MakeTga(int imageType, int width, int height, int bitsPerPixel, int descriptor,
                                  const std::vector<std::uint8_t>& body, int mapLength, int mapEntryBits,
                                  int mapFirst) {
    ByteWriter w;
    // The id length is zero, so body starts directly behind the 18-byte header and must hold the
    // colour map entries, if there are any, before the pixels.
    w.u8(0).u8(mapLength > 0 ? 1 : 0).u8(static_cast<unsigned>(imageType));
    w.u16(static_cast<unsigned>(mapFirst))
        .u16(static_cast<unsigned>(mapLength))
        .u8(static_cast<unsigned>(mapEntryBits));
    w.u16(0).u16(0).u16(static_cast<unsigned>(width)).u16(static_cast<unsigned>(height));
    w.u8(static_cast<unsigned>(bitsPerPixel)).u8(static_cast<unsigned>(descriptor));
    w.raw(body);
    return w.bytes;
}

std::vector<std::uint8_t> MakeBmp(const BmpSpec& spec) {
    ByteWriter w;
    // Palette entries take three bytes after the 12-byte header and four after the longer ones.
    // Masks add to the pixel offset only with a 40-byte header, since longer headers hold them
    // inside. A plain 24-bit picture gets offset 14 + 40 = 54.
    const std::size_t paletteBytes = spec.palette.size() * (spec.infoSize == 12 ? 3 : 4);
    const std::size_t maskBytes = spec.infoSize == 40 ? spec.masks.size() * 4 : 0;
    const std::uint32_t pixelOffset = static_cast<std::uint32_t>(14 + spec.infoSize + maskBytes + paletteBytes);
    w.text("BM").u32(static_cast<std::uint32_t>(pixelOffset + spec.pixels.size())).u32(0).u32(pixelOffset);
    w.u32(spec.infoSize);
    if (spec.infoSize == 12) {
        w.u16(static_cast<unsigned>(spec.width)).u16(static_cast<unsigned>(spec.height)).u16(1);
        w.u16(static_cast<unsigned>(spec.bitsPerPixel));
    } else {
        w.i32(spec.width).i32(spec.height).u16(1).u16(static_cast<unsigned>(spec.bitsPerPixel));
        w.u32(spec.compression).u32(static_cast<std::uint32_t>(spec.pixels.size())).u32(2835).u32(2835);
        w.u32(spec.coloursUsed).u32(0);
        const std::size_t headerEnd = 14 + spec.infoSize;
        // The fields so far fill 40 bytes, so masks in a longer header start there. Those that
        // would begin past the header's end are dropped, and zeros fill what remains.
        if (spec.infoSize > 40) {
            for (std::size_t i = 0; i < spec.masks.size() && w.size() < headerEnd; ++i) w.u32(spec.masks[i]);
        }
        while (w.size() < headerEnd) w.u8(0);
        if (spec.infoSize == 40) {
            for (const std::uint32_t mask : spec.masks) w.u32(mask);
        }
    }
    for (const auto& colour : spec.palette) {
        // The spec lists colours as RGB, but the file stores blue first.
        w.u8(colour[2]).u8(colour[1]).u8(colour[0]);
        if (spec.infoSize != 12) w.u8(0);
    }
    w.raw(spec.pixels);
    return w.bytes;
}

namespace {
struct CompressDeleter {
    void operator()(jpeg_compress_struct* info) const { jpeg_destroy_compress(info); }
};
struct MemoryDeleter {
    void operator()(unsigned char* data) const { std::free(data); }
};
}  // namespace

std::vector<std::uint8_t> EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgb, int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler must be in place before jpeg_create_compress, which already reports
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    std::unique_ptr<jpeg_compress_struct, CompressDeleter> guard(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. Quality comes
    // afterwards because the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // rgb must hold width * height * 3 bytes. The cast is needed because libjpeg takes
        // non-const rows, although it only reads them; next_scanline advances with each row
        // written.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + std::size_t(info.next_scanline) * std::size_t(width) * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // libjpeg allocates the output with malloc and leaves freeing it to the caller. The buffer may
    // move as it grows, so ownership is taken only after jpeg_finish_compress has stored the final
    // pointer and size.
    std::unique_ptr<unsigned char, MemoryDeleter> memory(buffer);
    return std::vector<std::uint8_t>(buffer, buffer + size);
}

}  // namespace scene::formats::fixtures
