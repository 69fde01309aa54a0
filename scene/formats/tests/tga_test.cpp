/*
 * Runs the TGA decoder over files built in memory. One table pairs good files with the exact
 * pixels they must give, a second pairs broken files with a part of the expected error text, and a
 * last test cuts one valid file at each possible length. Failures must arrive as FormatError; in
 * the tables it is caught per case and checked or reported under the case's label, so the
 * remaining cases still run.
 */
#include <gtest/gtest.h>

#include "fixtures.h"
#include "image_expect.h"
#include "scene/formats/format_error.h"

namespace scene::formats {
namespace {

using fixtures::MakeTga;
using testing::PixelsOf;
using testing::Px;

constexpr Px kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

struct GoodTga {
    const char* label;
    std::vector<std::uint8_t> file;
    int width, height;
    std::vector<Px> expected;  // top row first
};

TEST(TgaReader, DecodesEveryTypeAndOrigin) {
    // BGR pixels: blue, green, red, white, stored bottom row first unless
    // descriptor bit 5 says top first.
    const std::vector<std::uint8_t> bgr = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    // 16-bit pixels are little-endian: 0x00, 0x7C reads as 0x7C00, full red with the top bit
    // clear, so alpha is 0 when the descriptor's low bits declare one alpha bit. The 15-bit case
    // ignores that bit, so 0xFC00 is opaque red. In RLE data a packet byte with the high bit set
    // is a run of its low seven bits plus one: 0x82 repeats red three times, filling the first row
    // and spilling into the second.
    const GoodTga cases[] = {
        {"24-bit bottom-left origin", MakeTga(2, 2, 2, 24, 0, bgr), 2, 2, {kRed, kWhite, kBlue, kGreen}},
        {"24-bit top-left origin", MakeTga(2, 2, 2, 24, 0x20, bgr), 2, 2, {kBlue, kGreen, kRed, kWhite}},
        {"24-bit top-right origin", MakeTga(2, 2, 2, 24, 0x30, bgr), 2, 2, {kGreen, kBlue, kWhite, kRed}},
        {"32-bit keeps alpha",
         MakeTga(2, 2, 1, 32, 0x28, {0, 0, 255, 128, 255, 0, 0, 0}),
         2,
         1,
         {{255, 0, 0, 128}, {0, 0, 255, 0}}},
        {"16-bit with an alpha bit",
         MakeTga(2, 2, 1, 16, 0x21, {0x00, 0x7C, 0x1F, 0x80}),
         2,
         1,
         {{255, 0, 0, 0}, {0, 0, 255, 255}}},
        {"16-bit without alpha bits is opaque", MakeTga(2, 1, 1, 16, 0x20, {0xE0, 0x03}), 1, 1, {kGreen}},
        {"15-bit", MakeTga(2, 1, 1, 15, 0x20, {0x00, 0xFC}), 1, 1, {kRed}},
        {"8-bit grey", MakeTga(3, 2, 1, 8, 0x20, {0, 200}), 2, 1, {{0, 0, 0, 255}, {200, 200, 200, 255}}},
        {"16-bit grey with alpha", MakeTga(3, 1, 1, 16, 0x28, {90, 30}), 1, 1, {{90, 90, 90, 30}}},
        {"colour-mapped with first index 5",
         MakeTga(1, 2, 1, 8, 0x20, {0, 0, 255, 255, 0, 0, 6, 5}, 2, 24, 5),
         2,
         1,
         {kBlue, kRed}},
        {"colour-mapped with 16-bit map entries", MakeTga(1, 1, 1, 8, 0x20, {0x1F, 0x00, 0}, 1, 16), 1, 1, {kBlue}},
        {"RLE true colour, run crossing a row",
         MakeTga(10, 2, 2, 24, 0x20, {0x82, 0, 0, 255, 0x00, 255, 0, 0}),
         2,
         2,
         {kRed, kRed, kRed, kBlue}},
        {"RLE raw packet then run",
         MakeTga(10, 3, 1, 24, 0x20, {0x00, 0, 255, 0, 0x81, 255, 255, 255}),
         3,
         1,
         {kGreen, kWhite, kWhite}},
        {"RLE run longer than the picture is cut",
         MakeTga(10, 2, 1, 24, 0x20, {0xFF, 0, 255, 0}),
         2,
         1,
         {kGreen, kGreen}},
        {"RLE grey", MakeTga(11, 2, 1, 8, 0x20, {0x81, 77}), 2, 1, {{77, 77, 77, 255}, {77, 77, 77, 255}}},
        {"RLE colour-mapped bottom origin",
         MakeTga(9, 1, 2, 8, 0, {0, 255, 0, 255, 0, 0, 0x00, 1, 0x00, 0}, 2, 24),
         1,
         2,
         {kGreen, kBlue}},
    };
    for (const GoodTga& c : cases) {
        try {
            const Image image = DecodeTga(c.file, "pic.tga");
            EXPECT_EQ(image.width, c.width) << c.label;
            EXPECT_EQ(image.height, c.height) << c.label;
            // Compares rows top first whatever order the file stored them in: with descriptor 0
            // the stored blue, green, red, white must come out as red, white, blue, green.
            EXPECT_EQ(PixelsOf(image), c.expected) << c.label;
        } catch (const FormatError& error) {
            ADD_FAILURE() << c.label << ": " << error.what();
        }
    }
}

struct BadTga {
    const char* label;
    std::vector<std::uint8_t> file;
    // A substring of the error text, so the wording around it may change freely.
    const char* messagePart;
};

TEST(TgaReader, RejectsBadFiles) {
    // Several cases sit just past a limit: 2 × 2 pixels at 24 bits need 12 bytes and get 11; raw
    // packet 0x02 announces three pixels, nine bytes, and seven follow. In the 65535 × 65535 case
    // the single run can yield at most 128 pixels.
    const BadTga cases[] = {
        {"truncated header", {0, 0, 2, 0, 0}, "truncated TGA header"},
        {"no image data type", MakeTga(0, 1, 1, 24, 0, {}), "image type 0"},
        {"unknown type", MakeTga(4, 1, 1, 24, 0, {0, 0, 0}), "image type 4"},
        {"zero width", MakeTga(2, 0, 4, 24, 0, {}), "no pixels"},
        {"unsupported depth", MakeTga(2, 1, 1, 12, 0, {0, 0}), "true-colour depth 12"},
        {"pixels cut short", MakeTga(2, 2, 2, 24, 0, std::vector<std::uint8_t>(11, 0)), "past the end"},
        {"mapped without map", MakeTga(1, 1, 1, 8, 0, {0}), "without a colour map"},
        {"map cut short", MakeTga(1, 1, 1, 8, 0, {0, 0, 0}, 4, 24), "colour map runs past"},
        {"index outside the map", MakeTga(1, 1, 1, 8, 0, {0, 0, 0, 3}, 1, 24), "outside the colour map"},
        {"index below the first entry", MakeTga(1, 1, 1, 8, 0, {0, 0, 0, 1}, 1, 24, 2), "outside the colour map"},
        {"RLE run without its pixel", MakeTga(10, 2, 1, 24, 0, {0x81, 0}), "RLE packet runs past"},
        {"RLE raw packet crossing the end", MakeTga(10, 3, 1, 24, 0, {0x02, 1, 2, 3, 4, 5, 6, 7}),
         "RLE packet runs past"},
        {"RLE data stops early", MakeTga(10, 3, 1, 24, 0, {0x81, 1, 2, 3}), "RLE packet runs past"},
        {"huge RLE picture from a few bytes", MakeTga(10, 65535, 65535, 24, 0, {0xFF, 1, 2, 3}), "too little RLE data"},
    };
    for (const BadTga& c : cases) {
        try {
            DecodeTga(c.file, "textures/bad.tga");
            ADD_FAILURE() << c.label << ": accepted";
        } catch (const FormatError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("textures/bad.tga"), std::string::npos) << c.label << ": " << message;
            EXPECT_NE(message.find(c.messagePart), std::string::npos) << c.label << ": " << message;
        }
    }
}

TEST(TgaReader, RejectsEveryTruncationOfAnRlePicture) {
    // The run 0x83 fills the top row with four equal pixels and the raw packet 0x03 supplies the
    // four of the second row, so no byte is spare and losing even the last one leaves a pixel
    // incomplete.
    const auto file =
        MakeTga(10, 4, 2, 32, 0x28, {0x83, 1, 2, 3, 4, 0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // Checked first, since the throws below would prove nothing if the whole file were rejected
    // too.
    EXPECT_NO_THROW(DecodeTga(file, "whole.tga"));
    for (std::size_t length = 0; length < file.size(); ++length) {
        EXPECT_THROW(DecodeTga(std::span<const std::uint8_t>(file.data(), length), "cut.tga"), FormatError) << length;
    }
}

}  // namespace
}  // namespace scene::formats
