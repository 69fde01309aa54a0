#include <gtest/gtest.h>

#include <span>

#include "source_error_expect.h"
#include "bmp_writer.h"
#include "common/byte_reader.h"
#include "pixel_script.h"

using pixelart::IndexedImage;
using pixelart::Rgb;

namespace {

// 3 x 2 picture: top row red green blue, bottom row white black red.
IndexedImage SmallImage() {
    IndexedImage image;
    image.width = 3;
    image.height = 2;
    image.palette = {Rgb{255, 0, 0}, Rgb{0, 255, 0}, Rgb{0, 0, 255}, Rgb{255, 255, 255}, Rgb{0, 0, 0}};
    image.pixels = {0, 1, 2, 3, 4, 0};
    return image;
}

struct BmpHeader {
    std::uint32_t fileSize, pixelOffset, infoSize, colours;
    std::int32_t width, height;
    std::uint16_t planes, bits;
    std::uint32_t compression;
};

BmpHeader ReadHeader(const std::vector<std::uint8_t>& bytes) {
    common::ByteReader in(bytes);
    EXPECT_EQ(in.u8(), 'B');
    EXPECT_EQ(in.u8(), 'M');
    BmpHeader h{};
    h.fileSize = in.u32le();
    in.skip(4);
    h.pixelOffset = in.u32le();
    h.infoSize = in.u32le();
    h.width = in.i32le();
    h.height = in.i32le();
    h.planes = in.u16le();
    h.bits = in.u16le();
    h.compression = in.u32le();
    in.skip(12);
    h.colours = in.u32le();
    EXPECT_TRUE(in.ok());
    return h;
}

std::vector<pixelart::PictureOutput> RunSource(const std::string& text) {
    return pixelart::RunPixelScript(text, "test", {});
}

const char* kPalette =
    "palette\n"
    ". #FF00FF\n"
    "a #000000\n"
    "b #FFFFFF\n"
    "end\n";

// Row y of a picture as palette characters ('.' index 0, 'a' 1, 'b' 2).
std::string Row(const IndexedImage& image, int y) {
    std::string row;
    for (int x = 0; x < image.width; ++x)
        row.push_back(".ab"[image.pixels[static_cast<std::size_t>(y) * image.width + x]]);
    return row;
}

}  // namespace

TEST(BmpWriter, TrueColourHeaderAndBottomUpPaddedRows) {
    const auto bytes = pixelart::EncodeBmp24(SmallImage());
    const BmpHeader h = ReadHeader(bytes);
    EXPECT_EQ(h.fileSize, bytes.size());
    EXPECT_EQ(h.pixelOffset, 54u);
    EXPECT_EQ(h.infoSize, 40u);
    EXPECT_EQ(h.width, 3);
    EXPECT_EQ(h.height, 2);  // positive height: bottom row first
    EXPECT_EQ(h.planes, 1);
    EXPECT_EQ(h.bits, 24);
    EXPECT_EQ(h.compression, 0u);
    ASSERT_EQ(bytes.size(), 54u + 2 * 12);  // 9 bytes of pixels padded to 12 per row
    // first stored row is the bottom one: white, black, red in BGR order, then 3 pad bytes
    const std::vector<std::uint8_t> bottom(bytes.begin() + 54, bytes.begin() + 66);
    EXPECT_EQ(bottom, (std::vector<std::uint8_t>{255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0}));
    const std::vector<std::uint8_t> top(bytes.begin() + 66, bytes.begin() + 75);
    EXPECT_EQ(top, (std::vector<std::uint8_t>{0, 0, 255, 0, 255, 0, 255, 0, 0}));
}

TEST(BmpWriter, PalettedHeaderPaletteAndRows) {
    const auto bytes = pixelart::EncodeBmp8(SmallImage());
    const BmpHeader h = ReadHeader(bytes);
    EXPECT_EQ(h.bits, 8);
    EXPECT_EQ(h.colours, 5u);
    EXPECT_EQ(h.pixelOffset, 54u + 5 * 4);
    EXPECT_EQ(h.fileSize, bytes.size());
    ASSERT_EQ(bytes.size(), 74u + 2 * 4);
    // palette entry 2 is blue stored as B, G, R, 0
    EXPECT_EQ(bytes[54 + 8], 255);
    EXPECT_EQ(bytes[54 + 10], 0);
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 74, bytes.begin() + 82)),
              (std::vector<std::uint8_t>{3, 4, 0, 0, 0, 1, 2, 0}));
}

TEST(BmpWriter, RejectsIndexOutsidePalette) {
    IndexedImage image = SmallImage();
    image.pixels[4] = 9;
    EXPECT_THROW(pixelart::EncodeBmp24(image), std::invalid_argument);
}

TEST(PixelScript, GridSkipsTildeAndBrushesFlipAndScale) {
    const auto out = RunSource(std::string(kPalette) +
                               "canvas 6 3 b\n"
                               "grid 0 0 3 2\n"
                               "a~a\n"
                               "~.~\n"
                               "brush arrow 2 1\n"
                               "ab\n"
                               "stamp arrow 4 0 flip\n"
                               "stamp arrow 3 1 scale 2\n"
                               "output pic.bmp\n");
    ASSERT_EQ(out.size(), 1u);
    const IndexedImage& img = out[0].image;
    EXPECT_EQ(Row(img, 0), "ababba");
    EXPECT_EQ(Row(img, 1), "b.baab");
    EXPECT_EQ(Row(img, 2), "bbbaab");
}

TEST(PixelScript, FlipCellsMirrorsEachFrameInPlace) {
    const auto out = RunSource(std::string(kPalette) +
                               "canvas 6 1 .\n"
                               "grid 0 0 6 1\n"
                               "ab.ab.\n"
                               "flipcells 3\n"
                               "output w.bmp\n");
    EXPECT_EQ(Row(out[0].image, 0), ".ba.ba");
}

TEST(PixelScript, CellOriginPlacesGlyphsByIndexAndOutlineRings) {
    const auto out = RunSource(std::string(kPalette) +
                               "canvas 6 6 .\n"
                               "cell 3 3 3 2\n"
                               "grid 1 1 1 1\n"
                               "b\n"
                               "outline 0 0 3 3 a\n"
                               "output o.bmp\n");
    const IndexedImage& img = out[0].image;
    EXPECT_EQ(Row(img, 3), "....a.");
    EXPECT_EQ(Row(img, 4), "...aba");
    EXPECT_EQ(Row(img, 5), "....a.");
}

TEST(PixelScript, ErrorsNameTheLine) {
    const common::test::SourceErrorCase cases[] = {
        {"canvas 2 1 .\ngrid 0 0 2 1\naz\n", 8, "'z' is not a palette character"},
        {"canvas 2 1 .\ngrid 0 0 3 1\naa\n", 8, "grid row has 2 characters, expected 3"},
        {"rect 0 0 1 1 a\n", 6, "no canvas yet"},
        {"canvas 2 1 .\nstamp nothing 0 0\n", 7, "no brush named nothing"},
        {"canvas 2 1 q\n", 6, "'q' is not a palette character"},
        {"canvas 2 1 .\nnoise 0 0 9999 1 1 a b\n", 7, "area larger than 4096"},
        {"canvas 2 1 .\nwobble\n", 7, "unknown command 'wobble'"},
    };
    for (const auto& c : cases)
        common::test::ExpectSourceError([](const std::string& text) { RunSource(std::string(kPalette) + text); },
                                        "test", c);
}

TEST(PixelScript, IncludeSharesAPaletteAndProceduralFillsAreDeterministic) {
    const auto reader = [](const std::string& name) -> std::optional<std::string> {
        if (name == "shared.pal") return std::string(kPalette);
        return std::nullopt;
    };
    const std::string body =
        "include shared.pal\ncanvas 16 16 .\nnoise 0 0 16 16 7 a b\nvgrad 0 0 16 8 a . b\noutput n.bmp 8\n";
    const auto first = pixelart::RunPixelScript(body, "t", reader);
    const auto second = pixelart::RunPixelScript(body, "t", reader);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].bitsPerPixel, 8);
    EXPECT_EQ(first[0].image.pixels, second[0].image.pixels);
    EXPECT_THROW(pixelart::RunPixelScript("include missing.pal\n", "t", reader), common::SourceError);
}

TEST(PixelScript, ShadowFallsOnlyOnKeyPixelsAndEllipseIsSymmetric) {
    const auto out = RunSource(std::string(kPalette) +
                               "canvas 5 3 .\n"
                               "grid 0 0 3 2\n"
                               "bb~\n"
                               "~bb\n"
                               "shadow 0 0 5 3 1 1 a\n"
                               "output s.bmp\n"
                               "canvas 7 5 .\n"
                               "ellipse 3 2 3 2 b\n"
                               "output e.bmp\n");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(Row(out[0].image, 0), "bb...");
    EXPECT_EQ(Row(out[0].image, 1), ".bb..");  // shadows that land on drawn pixels are dropped
    EXPECT_EQ(Row(out[0].image, 2), "..aa.");
    for (int y = 0; y < 5; ++y) {
        const std::string row = Row(out[1].image, y);
        EXPECT_EQ(row, std::string(row.rbegin(), row.rend())) << y;
        EXPECT_EQ(row, Row(out[1].image, 4 - y)) << y;
    }
    EXPECT_EQ(Row(out[1].image, 2), "bbbbbbb");
}
