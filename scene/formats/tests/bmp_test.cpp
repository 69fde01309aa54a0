/*
 * Tests the BMP decoder with files built in memory. One table pairs picture descriptions, which
 * MakeBmp turns into bytes, with the pixels expected from DecodeBmp. The other lists damaged
 * files, some built from a bad description and some made by patching or cutting a good file, with
 * a part of the message each must produce. Both loops report failures under the case's label and
 * carry on, so one run shows every failing case.
 */
#include <gtest/gtest.h>

#include "fixtures.h"
#include "image_expect.h"
#include "scene/formats/format_error.h"

namespace scene::formats {
namespace {

using fixtures::BmpSpec;
using fixtures::MakeBmp;
using testing::PixelsOf;
using testing::Px;

constexpr Px kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};
// Index 0 is black, 1 red, 2 green and 3 blue; the indexed and RLE cases below spell their pixels
// in these numbers.
const std::vector<std::array<std::uint8_t, 3>> kPalette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

// One picture that must decode; fields left out of the spec keep the defaults of BmpSpec.
struct GoodBmp {
    const char* label;
    BmpSpec spec;
    // The order holds whichever way the file stores its rows, so bottom-up cases list their stored
    // rows in reverse.
    std::vector<Px> expected;  // top row first
};

TEST(BmpReader, DecodesDepthsAndLayouts) {
    // In the first case a row is two 3-byte pixels in blue, green, red order plus 2 bytes of
    // padding, 8 in all. The 5-5-5 bytes 0x00, 0x7C form 0x7C00, full red. In the first RLE8 case,
    // 2,1 and 1,2 give the bottom row red, red, green; 0,0 ends it; 0,3 starts the literal 3,2,1
    // with one pad byte; 0,1 ends the picture. In the move case, 0,2,1,1 goes one pixel right and
    // one row up, from column 1 to column 2 of the top row.
    const GoodBmp cases[] = {
        {"24-bit bottom-up with row padding",
         {.pixels = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}},
         {kBlue, kWhite, kRed, kGreen}},
        {"24-bit top-down",
         {.height = -2, .pixels = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}},
         {kRed, kGreen, kBlue, kWhite}},
        {"24-bit last row without padding", {.width = 1, .height = 1, .pixels = {255, 0, 0}}, {kBlue}},
        {"32-bit plain ignores the fourth byte",
         {.width = 1, .height = 1, .bitsPerPixel = 32, .pixels = {0, 0, 255, 0}},
         {kRed}},
        {"16-bit 5-5-5",
         {.width = 2, .height = 1, .bitsPerPixel = 16, .pixels = {0x00, 0x7C, 0x1F, 0x00}},
         {kRed, kBlue}},
        {"16-bit 5-6-5 bit fields",
         {.width = 2,
          .height = 1,
          .bitsPerPixel = 16,
          .compression = 3,
          .masks = {0xF800, 0x07E0, 0x001F},
          .pixels = {0xE0, 0x07, 0x00, 0xF8}},
         {kGreen, kRed}},
        {"32-bit bit fields with alpha in a 124-byte header",
         {.width = 1,
          .height = 1,
          .bitsPerPixel = 32,
          .compression = 3,
          .infoSize = 124,
          .masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
          .pixels = {255, 0, 0, 64}},
         {{255, 0, 0, 64}}},
        {"bit fields with empty masks give black",
         {.width = 1, .height = 1, .bitsPerPixel = 32, .compression = 3, .masks = {0, 0, 0}, .pixels = {1, 2, 3, 4}},
         {kBlack}},
        {"1-bit",
         {.width = 3,
          .height = 1,
          .bitsPerPixel = 1,
          .palette = {{0, 0, 0}, {255, 255, 255}},
          .pixels = {0b10100000, 0, 0, 0}},
         {kWhite, kBlack, kWhite}},
        {"4-bit",
         {.width = 3,
          .height = 1,
          .bitsPerPixel = 4,
          .coloursUsed = 4,
          .palette = kPalette,
          .pixels = {0x12, 0x30, 0, 0}},
         {kRed, kGreen, kBlue}},
        {"8-bit with a short palette: other indices are black",
         {.width = 2,
          .height = 1,
          .bitsPerPixel = 8,
          .coloursUsed = 2,
          .palette = {{9, 9, 9}, {0, 255, 0}},
          .pixels = {1, 200, 0, 0}},
         {kGreen, kBlack}},
        {"12-byte core header with 3-byte palette",
         {.width = 2,
          .height = 1,
          .bitsPerPixel = 8,
          .infoSize = 12,
          .coloursUsed = 4,
          .palette = kPalette,
          .pixels = {3, 1, 0, 0}},
         {kBlue, kRed}},
        {"RLE8 runs, literal, end of line, end of picture",
         {.width = 3,
          .height = 2,
          .bitsPerPixel = 8,
          .compression = 1,
          .coloursUsed = 4,
          .palette = kPalette,
          .pixels = {2, 1, 1, 2, 0, 0, 0, 3, 3, 2, 1, 0, 0, 1}},
         {kBlue, kGreen, kRed, kRed, kRed, kGreen}},
        {"RLE8 move skips pixels, leaving index 0",
         {.width = 3,
          .height = 2,
          .bitsPerPixel = 8,
          .compression = 1,
          .coloursUsed = 4,
          .palette = kPalette,
          .pixels = {1, 2, 0, 2, 1, 1, 1, 3, 0, 1}},
         {kBlack, kBlack, kBlue, kGreen, kBlack, kBlack}},
        {"RLE8 run past the row end is clipped",
         {.width = 2,
          .height = 1,
          .bitsPerPixel = 8,
          .compression = 1,
          .coloursUsed = 4,
          .palette = kPalette,
          .pixels = {9, 3, 0, 1}},
         {kBlue, kBlue}},
        {"RLE4 alternating run and odd literal",
         {.width = 4,
          .height = 1,
          .bitsPerPixel = 4,
          .compression = 2,
          .coloursUsed = 4,
          .palette = kPalette,
          .pixels = {2, 0x12, 0, 3, 0x31, 0x00, 0, 1}},
         {kRed, kGreen, kBlue, kRed}},
    };
    for (const GoodBmp& c : cases) {
        // Catching inside the loop turns an unexpected rejection into a failure of this case
        // alone.
        try {
            const Image image = DecodeBmp(MakeBmp(c.spec), "pic.bmp");
            EXPECT_EQ(image.width, c.spec.width) << c.label;
            // A negative height in the spec marks a top-down file; the decoded image reports the
            // plain row count.
            EXPECT_EQ(image.height, std::abs(c.spec.height)) << c.label;
            EXPECT_EQ(PixelsOf(image), c.expected) << c.label;
        } catch (const FormatError& error) {
            ADD_FAILURE() << c.label << ": " << error.what();
        }
    }
}

// One file that must be refused, with text that has to appear in the error, so that a rejection
// for another reason does not pass.
struct BadBmp {
    const char* label;
    std::vector<std::uint8_t> file;
    const char* messagePart;
};

// Takes the file by value, so the shared good file stays intact, and overwrites four bytes at
// offset. Lengths and other fields are left alone, which keeps the damage to the one field under
// test.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    fixtures::ByteWriter w;
    w.bytes = std::move(bytes);
    w.patchU32(offset, value);
    return w.bytes;
}

TEST(BmpReader, RejectsBadFiles) {
    // Two rows of 8 bytes, all zero; the 24-bit cases below damage copies of it.
    const auto good24 = MakeBmp({.pixels = std::vector<std::uint8_t>(16, 0)});
    // Has a four-colour palette between headers and pixels, for the palette cases.
    const auto good8 = MakeBmp(
        {.width = 1, .height = 1, .bitsPerPixel = 8, .coloursUsed = 4, .palette = kPalette, .pixels = {0, 0, 0, 0}});
    // The patched offsets count from the start of the file: 10 is the pixel offset, 14 the info
    // header size, 18 the width, 22 the height and 46 the palette count. The headers take 14 + 40
    // = 54 bytes, so a pixel offset of 20 falls inside them. Height 0x80000000 is the one 32-bit
    // value whose sign cannot be flipped. A palette count of 300 exceeds the 256 colours of 8
    // bits, and the cut to 14 + 40 + 8 keeps two of four 4-byte colours. The literal run promises
    // 6 pixels but has 3 bytes, and the move lacks its second distance.
    const BadBmp cases[] = {
        {"truncated", {'B', 'M', 0, 0}, "truncated"},
        {"wrong signature", Patched(good24, 0, 0x4D42 ^ 0x0101), "no BM signature"},
        {"unknown header size", Patched(good24, 14, 64), "info header size 64"},
        {"info header cut", std::vector<std::uint8_t>(good24.begin(), good24.begin() + 30), "info header runs past"},
        {"pixel offset past end", Patched(good24, 10, 5000), "pixel offset"},
        {"pixel offset inside headers", Patched(good24, 10, 20), "inside the headers"},
        {"zero height", Patched(good24, 22, 0), "no pixels"},
        {"huge width", Patched(good24, 18, 0x7FFFFFFF), "too large"},
        {"most negative height", Patched(good24, 22, 0x80000000u), "too large"},
        {"2 bits per pixel",
         MakeBmp({.bitsPerPixel = 2, .coloursUsed = 4, .palette = kPalette, .pixels = {0, 0, 0, 0, 0, 0, 0, 0}}),
         "bits per pixel 2"},
        {"unknown compression", MakeBmp({.compression = 4, .pixels = std::vector<std::uint8_t>(16, 0)}),
         "compression 4"},
        {"RLE8 at 4 bits",
         MakeBmp({.bitsPerPixel = 4, .compression = 1, .coloursUsed = 4, .palette = kPalette, .pixels = {0, 1}}),
         "RLE8 compression needs 8"},
        {"bit fields at 24 bits",
         MakeBmp({.compression = 3, .masks = {1, 2, 4}, .pixels = std::vector<std::uint8_t>(16, 0)}),
         "bit fields need"},
        {"RLE stored top-down",
         MakeBmp({.height = -2,
                  .bitsPerPixel = 8,
                  .compression = 1,
                  .coloursUsed = 4,
                  .palette = kPalette,
                  .pixels = {0, 1}}),
         "top-down"},
        {"palette count past the depth", Patched(good8, 46, 300), "palette count 300"},
        {"palette count huge", Patched(good8, 46, 0xFFFFFFFF), "palette count"},
        {"palette past end", std::vector<std::uint8_t>(good8.begin(), good8.begin() + 14 + 40 + 8),
         "palette of 4 colours"},
        {"pixels cut short", std::vector<std::uint8_t>(good24.begin(), good24.end() - 5), "pixel data runs past"},
        {"RLE without end mark",
         MakeBmp({.width = 2,
                  .height = 2,
                  .bitsPerPixel = 8,
                  .compression = 1,
                  .coloursUsed = 4,
                  .palette = kPalette,
                  .pixels = {2, 1, 0, 0}}),
         "without an end-of-picture mark"},
        {"RLE literal past end",
         MakeBmp({.width = 8,
                  .height = 1,
                  .bitsPerPixel = 8,
                  .compression = 1,
                  .coloursUsed = 4,
                  .palette = kPalette,
                  .pixels = {0, 6, 1, 2, 3}}),
         "literal run runs past"},
        {"RLE move past end",
         MakeBmp({.width = 8,
                  .height = 1,
                  .bitsPerPixel = 8,
                  .compression = 1,
                  .coloursUsed = 4,
                  .palette = kPalette,
                  .pixels = {0, 2, 1}}),
         "move runs past"},
    };
    for (const BadBmp& c : cases) {
        try {
            DecodeBmp(c.file, "data/bad.bmp");
            // Reached only when the decoder returns normally, which is the failure here.
            ADD_FAILURE() << c.label << ": accepted";
        } catch (const FormatError& error) {
            const std::string message = error.what();
            // The message must name the file as passed in as well as the reason.
            EXPECT_NE(message.find("data/bad.bmp"), std::string::npos) << c.label << ": " << message;
            EXPECT_NE(message.find(c.messagePart), std::string::npos) << c.label << ": " << message;
        }
    }
}

}  // namespace
}  // namespace scene::formats
