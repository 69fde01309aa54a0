/*
 * Builds MD3 and TGA files in memory, byte by byte, and writes them below a temporary folder for
 * the other tests to load. The MD3 builder appends its sections in order, notes where each one
 * starts and fills in the header offsets last, since those positions are known only after the data
 * is written. The file writers share one folder per process, made on first use.
 */
#include "test_files.h"

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

#include "common/file_bytes.h"

namespace scene::testing {

namespace {

struct Writer {
    std::vector<std::uint8_t> bytes;
    // Least significant byte first, whatever the host's byte order. The cast to unsigned makes the
    // shifts of negative values well defined.
    void i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
    }
    void i16(std::int16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((static_cast<std::uint16_t>(v) >> 8) & 0xFF));
    }
    // Copies the bit pattern of the float into an integer, so it gets the same byte order as the
    // other fields.
    void f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        i32(static_cast<std::int32_t>(bits));
    }
    void vec(const glm::vec3& v) {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    // Writes exactly `size` bytes: shorter text is padded with zeros, longer text is cut and then
    // has no terminating zero.
    void text(const std::string& s, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) bytes.push_back(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
    }
    // Overwrites four bytes already written, in the same order as i32; `at` must leave room for
    // all four.
    void patch(std::size_t at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    }
};

}  // namespace

std::vector<std::uint8_t> MakeMd3(const TestMd3& model) {
    // The header holds one tag count for the whole file, taken from frame 0, so every frame must
    // list the same number of tags.
    const int tagCount = model.tags.empty() ? 0 : static_cast<int>(model.tags[0].size());
    Writer w;
    w.text("IDP3", 4);
    w.i32(15);
    w.text("test", 64);
    w.i32(0);
    w.i32(model.frames);
    w.i32(tagCount);
    w.i32(1);  // surfaces
    w.i32(0);  // skins
    const std::size_t offsets = w.bytes.size();
    // Placeholders for the frame, tag, surface and end offsets, patched at the bottom. They start
    // at byte 92 and end at 108, where the frames begin.
    for (int i = 0; i < 4; ++i) w.i32(0);
    const auto framesAt = static_cast<std::int32_t>(w.bytes.size());
    for (int f = 0; f < model.frames; ++f) {
        w.vec({-1, -1, -1});
        w.vec({1, 1, 1});
        w.vec({0, 0, 0});
        w.f32(1.0f);
        w.text("frame" + std::to_string(f), 16);
    }
    const auto tagsAt = static_cast<std::int32_t>(w.bytes.size());
    // With no tags the loop is skipped, so model.tags may be empty; otherwise it needs an entry
    // for each frame. Each tag takes 64 + 12 + 36 = 112 bytes.
    for (int f = 0; f < model.frames && tagCount; ++f)
        for (const TestTag& tag : model.tags[static_cast<std::size_t>(f)]) {
            w.text(tag.name, 64);
            w.vec(tag.origin);
            for (const auto& axis : tag.axis) w.vec(axis);
        }
    const auto surfaceAt = static_cast<std::int32_t>(w.bytes.size());
    const auto verts = static_cast<int>(model.vertices.size());
    const auto tris = static_cast<int>(model.triangles.size());
    // Offsets inside the surface count from here, not from the start of the file.
    const std::size_t s = w.bytes.size();
    w.text("IDP3", 4);
    w.text(model.surfaceName, 64);
    w.i32(0);
    w.i32(model.frames);
    w.i32(1);
    w.i32(verts);
    w.i32(tris);
    const std::size_t surfaceOffsets = w.bytes.size();
    // Five placeholders, in the order triangles, shaders, texture coordinates, vertices, end. The
    // shader is written before the triangles, so the patches below do not run in file order.
    for (int i = 0; i < 5; ++i) w.i32(0);
    const auto shadersAt = static_cast<std::int32_t>(w.bytes.size() - s);
    w.text("skin", 64);
    w.i32(0);
    const auto trianglesAt = static_cast<std::int32_t>(w.bytes.size() - s);
    for (const auto& t : model.triangles)
        for (int index : t) w.i32(index);
    const auto stAt = static_cast<std::int32_t>(w.bytes.size() - s);
    for (int v = 0; v < verts; ++v) {
        w.f32(0.5f);
        w.f32(0.25f);
    }
    const auto xyzAt = static_cast<std::int32_t>(w.bytes.size() - s);
    for (int f = 0; f < model.frames; ++f)
        for (const glm::vec3& v : model.vertices) {
            // Positions are stored in units of 1/64: x = 1 in frame 1 becomes (1 + 1) * 64 = 128.
            // Coordinates must stay within about ±512 to fit 16 bits.
            w.i16(static_cast<std::int16_t>((v.x + static_cast<float>(f)) * 64));
            w.i16(static_cast<std::int16_t>(v.y * 64));
            w.i16(static_cast<std::int16_t>(v.z * 64));
            w.i16(0);
        }
    // For the default triangle with two frames: shader at 108, triangles at 176, texture
    // coordinates at 188, vertices at 212, end at 260.
    const auto surfaceEnd = static_cast<std::int32_t>(w.bytes.size() - s);
    w.patch(surfaceOffsets, trianglesAt);
    w.patch(surfaceOffsets + 4, shadersAt);
    w.patch(surfaceOffsets + 8, stAt);
    w.patch(surfaceOffsets + 12, xyzAt);
    w.patch(surfaceOffsets + 16, surfaceEnd);
    w.patch(offsets, framesAt);
    w.patch(offsets + 4, tagsAt);
    w.patch(offsets + 8, surfaceAt);
    w.patch(offsets + 12, static_cast<std::int32_t>(w.bytes.size()));
    return w.bytes;
}

std::vector<std::uint8_t> MakeTga(int width, int height, std::array<std::uint8_t, 4> rgba) {
    std::vector<std::uint8_t> bytes(18, 0);
    bytes[2] = 2;
    // Sizes are split into low and high byte: a width of 300 gives 44 and 1.
    bytes[12] = static_cast<std::uint8_t>(width & 0xFF);
    bytes[13] = static_cast<std::uint8_t>(width >> 8);
    bytes[14] = static_cast<std::uint8_t>(height & 0xFF);
    bytes[15] = static_cast<std::uint8_t>(height >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;  // 8 alpha bits, top row first
    for (int i = 0; i < width * height; ++i) {
        // TGA stores the colour as blue, green, red, alpha, hence the swapped indices.
        bytes.push_back(rgba[2]);
        bytes.push_back(rgba[1]);
        bytes.push_back(rgba[0]);
        bytes.push_back(rgba[3]);
    }
    return bytes;
}

std::string TestFolder() {
    // The static is initialised by the first call only; later calls return the same path. It ends
    // in a slash, so callers can append a relative name directly.
    static const std::string folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("scene_core_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string() + "/";
    }();
    return folder;
}

std::string WriteFile(const std::string& relativeName, const std::vector<std::uint8_t>& bytes) {
    const std::string path = TestFolder() + relativeName;
    // relativeName may contain folders, as in "tags/upper.md3"; they are created here.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!common::WriteFileBytes(path, bytes)) throw std::runtime_error("cannot write " + path);
    return path;
}

std::string WriteText(const std::string& relativeName, const std::string& text) {
    return WriteFile(relativeName, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace scene::testing
