/*
 * Encodes an indexed picture into the bytes of a BMP file held in memory. Both encoders check the
 * picture first, then write the headers, then the rows from last to first; the 8-bit one puts the
 * palette between headers and rows. The headers state sizes and offsets before any pixel is
 * written, so they and the row loops must take the stride from the same helper.
 */
#include "bmp_writer.h"

#include <stdexcept>

#include "common/byte_sink.h"

namespace pixelart {
namespace {

// Rounds a row up to a multiple of 4 bytes: 5 pixels of 3 bytes are 15, and (15 + 3) / 4 * 4 gives
// 16, so one byte is padding.
int RowStride(int width, int bytesPerPixel) { return (width * bytesPerPixel + 3) / 4 * 4; }

void PutHeaders(common::ByteSink& out, const IndexedImage& image, int bitsPerPixel, int paletteCount) {
    const int stride = RowStride(image.width, bitsPerPixel / 8);
    // File header, info header, then 4 bytes per palette entry: 54 without a palette, 1078 with
    // 256 entries.
    const std::uint32_t pixelOffset = 14 + 40 + 4 * paletteCount;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(stride) * image.height;
    out.text("BM");
    out.u32(pixelOffset + pixelBytes);
    out.u32(0);
    out.u32(pixelOffset);
    out.u32(40);
    out.i32(image.width);
    out.i32(image.height);  // positive: rows stored bottom-up
    out.u16(1);
    out.u16(static_cast<std::uint16_t>(bitsPerPixel));
    out.u32(0);  // no compression
    out.u32(pixelBytes);
    out.u32(2835);  // 72 dpi
    out.u32(2835);
    out.u32(static_cast<std::uint32_t>(paletteCount));
    out.u32(0);
}

void CheckImage(const IndexedImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
        throw std::invalid_argument("picture size does not match its pixels");
    if (image.palette.empty() || image.palette.size() > 256)
        throw std::invalid_argument("palette must hold 1 to 256 colours");
    // EncodeBmp24 looks colours up by these indices without a further check.
    for (std::uint8_t index : image.pixels)
        if (index >= image.palette.size()) throw std::invalid_argument("pixel index outside the palette");
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp24(const IndexedImage& image) {
    CheckImage(image);
    common::ByteSink out;
    PutHeaders(out, image, 24, 0);
    const int padding = RowStride(image.width, 3) - image.width * 3;
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb& c = image.palette[image.pixels[static_cast<std::size_t>(y) * image.width + x]];
            out.u8(c.b);
            out.u8(c.g);
            out.u8(c.r);
        }
        out.fill(static_cast<std::size_t>(padding), 0);
    }
    return out.take();
}

std::vector<std::uint8_t> EncodeBmp8(const IndexedImage& image) {
    CheckImage(image);
    common::ByteSink out;
    const int paletteCount = static_cast<int>(image.palette.size());
    PutHeaders(out, image, 8, paletteCount);
    // The fourth byte keeps each entry at the 4 bytes counted in the pixel offset.
    for (const Rgb& c : image.palette) {
        out.u8(c.b);
        out.u8(c.g);
        out.u8(c.r);
        out.u8(0);
    }
    const int padding = RowStride(image.width, 1) - image.width;
    for (int y = image.height - 1; y >= 0; --y) {
        out.raw(image.pixels.data() + static_cast<std::ptrdiff_t>(y) * image.width,
                static_cast<std::size_t>(image.width));
        out.fill(static_cast<std::size_t>(padding), 0);
    }
    return out.take();
}

}  // namespace pixelart
