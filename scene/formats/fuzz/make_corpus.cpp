// Writes small seed inputs for the reader fuzz targets, made from the same
// builders the tests use: valid files plus a few damaged variants.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "fixtures.h"

namespace fx = scene::formats::fixtures;
namespace fs = std::filesystem;

namespace {

// Creates the folder on demand; create_directories accepts one that already exists, so every seed
// can go through here in any order. A file that cannot be written is reported and the run goes on
// with the next seed.
void Write(const fs::path& root, const std::string& folder, const std::string& name,
           const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(root / folder);
    if (!common::WriteFileBytes((root / folder / name).string(), bytes)) {
        std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name.c_str());
    }
}

std::vector<std::uint8_t> Text(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

// Works on its own copy, so the caller's bytes stay whole. The min matters because resize would
// otherwise pad a short input with zeros instead of leaving it as it is.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t keep) {
    bytes.resize(std::min(bytes.size(), keep));
    return bytes;
}

void WriteMeshes(const fs::path& root) {
    Write(root, "md3", "two_frames.md3", fx::MakeMd3().bytes);
    Write(
        root, "md3", "two_surfaces.md3",
        fx::MakeMd3(
            {.frames = 1, .tagNames = {"tag_flash"}, .surfaces = 2, .vertices = 4, .triangles = {{0, 1, 2}, {0, 2, 3}}})
            .bytes);
    Write(root, "md3", "no_tags.md3", fx::MakeMd3({.frames = 3, .tagNames = {}}).bytes);
    Write(root, "md3", "cut.md3", Cut(fx::MakeMd3().bytes, 300));
    Write(root, "mesh3ds", "cube.3ds", fx::Make3ds(true));
    Write(root, "mesh3ds", "cube_plain.3ds", fx::Make3ds(false));
    Write(root, "mesh3ds", "cut.3ds", Cut(fx::Make3ds(false), 60));
}

void WritePictures(const fs::path& root) {
    const std::vector<std::uint8_t> bgr = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    Write(root, "tga", "true24.tga", fx::MakeTga(2, 2, 2, 24, 0, bgr));
    // Descriptor 0x28 marks rows stored from the top and 8 alpha bits; the two pixels carry alpha
    // 128 and 0.
    Write(root, "tga", "true32_top.tga", fx::MakeTga(2, 2, 1, 32, 0x28, {0, 0, 255, 128, 255, 0, 0, 0}));
    // Pixels are little-endian 5-5-5 with a top attribute bit: 0x7C00 is red with the bit clear,
    // 0x801F is blue with it set.
    Write(root, "tga", "true16.tga", fx::MakeTga(2, 2, 1, 16, 0x21, {0x00, 0x7C, 0x1F, 0x80}));
    Write(root, "tga", "grey.tga", fx::MakeTga(3, 2, 1, 8, 0x20, {0, 200}));
    // The colour map starts at index 5, so the stored pixels 6 and 5 mean its second and first
    // entries. A reader that ignored the offset would look past the two-entry map.
    Write(root, "tga", "mapped.tga", fx::MakeTga(1, 2, 1, 8, 0x20, {0, 0, 255, 255, 0, 0, 6, 5}, 2, 24, 5));
    // 0x82 repeats one pixel three times and 0x00 introduces a single literal pixel, four in all
    // for the 2 x 2 picture. The run crosses from the first row into the second.
    Write(root, "tga", "rle24.tga", fx::MakeTga(10, 2, 2, 24, 0x20, {0x82, 0, 0, 255, 0x00, 255, 0, 0}));
    Write(root, "tga", "rle_mapped.tga", fx::MakeTga(9, 1, 2, 8, 0, {0, 255, 0, 255, 0, 0, 0x00, 1, 0x00, 0}, 2, 24));
    Write(root, "tga", "rle_grey.tga", fx::MakeTga(11, 2, 1, 8, 0x20, {0x81, 77}));

    const std::vector<std::array<std::uint8_t, 3>> palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // BMP rows are padded to a multiple of 4 bytes: two 3-byte pixels take 6 bytes, hence the two
    // zeros after each row.
    Write(root, "bmp", "rgb24.bmp",
          fx::MakeBmp({.pixels = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}}));
    // A negative height means that the rows are stored from top to bottom.
    Write(root, "bmp", "top_down32.bmp",
          fx::MakeBmp({.width = 1, .height = -1, .bitsPerPixel = 32, .pixels = {1, 2, 3, 4}}));
    Write(root, "bmp", "fields565.bmp",
          fx::MakeBmp({.width = 2,
                       .height = 1,
                       .bitsPerPixel = 16,
                       .compression = 3,
                       .masks = {0xF800, 0x07E0, 0x001F},
                       .pixels = {0xE0, 0x07, 0x00, 0xF8}}));
    // The 124-byte header has room for a fourth mask, for alpha. The bytes 255, 0, 0, 64 read as
    // 0x400000FF, so these masks give red 255 and alpha 64.
    Write(root, "bmp", "v5_alpha.bmp",
          fx::MakeBmp({.width = 1,
                       .height = 1,
                       .bitsPerPixel = 32,
                       .compression = 3,
                       .infoSize = 124,
                       .masks = {0xFF, 0xFF00, 0xFF0000, 0xFF000000},
                       .pixels = {255, 0, 0, 64}}));
    // Bits are taken from the highest down: 0xA0 starts with 1, 0, 1, so the three pixels are
    // white, black, white.
    Write(root, "bmp", "mono.bmp",
          fx::MakeBmp({.width = 3,
                       .height = 1,
                       .bitsPerPixel = 1,
                       .palette = {{0, 0, 0}, {255, 255, 255}},
                       .pixels = {0xA0, 0, 0, 0}}));
    Write(
        root, "bmp", "core8.bmp",
        fx::MakeBmp(
            {.width = 2, .height = 1, .bitsPerPixel = 8, .infoSize = 12, .palette = palette, .pixels = {3, 1, 0, 0}}));
    // The first row uses runs (two of index 1, one of index 2) and the second a literal packet of
    // three indices, padded to an even length. A delta and the end marker follow, so one seed
    // reaches each kind of RLE8 code.
    Write(root, "bmp", "rle8.bmp",
          fx::MakeBmp({.width = 3,
                       .height = 2,
                       .bitsPerPixel = 8,
                       .compression = 1,
                       .coloursUsed = 4,
                       .palette = palette,
                       .pixels = {2, 1, 1, 2, 0, 0, 0, 3, 3, 2, 1, 0, 0, 2, 1, 0, 0, 1}}));
    // A 4-bit run alternates between its two nibbles, so 2, 0x12 yields indices 1 and 2. The
    // literal packet after it packs its three nibbles into two bytes.
    Write(root, "bmp", "rle4.bmp",
          fx::MakeBmp({.width = 4,
                       .height = 1,
                       .bitsPerPixel = 4,
                       .compression = 2,
                       .coloursUsed = 4,
                       .palette = palette,
                       .pixels = {2, 0x12, 0, 3, 0x31, 0x00, 0, 1}}));

    std::vector<std::uint8_t> rgb;
    // With i up to 63, i * 4 stays within 252, so neither ramp wraps.
    for (int i = 0; i < 8 * 8; ++i) rgb.insert(rgb.end(), {std::uint8_t(i * 4), std::uint8_t(255 - i * 4), 90});
    const auto jpeg = fx::EncodeJpeg(8, 8, rgb, 80);
    Write(root, "jpeg", "gradient.jpg", jpeg);
    Write(root, "jpeg", "cut.jpg", Cut(jpeg, jpeg.size() / 2));
}

void WriteTexts(const fs::path& root) {
    // The first LEGS line starts at 90 and the first TORSO line at 30, so this seed also gives the
    // reader a legs shift of 60.
    Write(root, "animation_config", "player.cfg",
          Text("// animation config file\r\nsex m\r\nheadoffset 0 0 0\r\nfootsteps normal\r\n\r\n"
               "0 30 0 25 // BOTH_DEATH1\r\n29 1 0 25 // BOTH_DEAD1\r\n30 40 0 20 // TORSO_GESTURE\r\n"
               "70 6 0 15 // TORSO_ATTACK\r\n76 5 0 15 // TORSO_STAND\r\n90 8 8 20 // LEGS_WALKCR\r\n"
               "98 12 12 20 // LEGS_RUN\r\n110 10 10 15 // LEGS_IDLE\r\n"));
    // The leading 0 makes this an animation line, so the x is rejected as a number and leads to
    // FormatError.
    Write(root, "animation_config", "bad_number.cfg", Text("0 30 x 25 // BOTH_DEATH1\n"));
    Write(root, "skin", "upper.skin",
          Text("tag_head,\r\ntag_weapon,\r\nu_torso,models/players/razor/upper.tga\r\n"
               "u_arms, models/players/razor/arms.jpg \r\n"));
    // Covers a line without a comma, one with an empty name and one with an empty path; the skin
    // fuzz target aborts if an entry with either part empty comes out.
    Write(root, "skin", "odd.skin", Text("no comma\n,orphan.tga\nsurface,\n"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    const fs::path root(argv[1]);
    WriteMeshes(root);
    WritePictures(root);
    WriteTexts(root);
    return 0;
}
