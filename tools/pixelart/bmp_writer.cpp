#include "bmp_writer.h"

#include <stdexcept>

namespace pixelart {
namespace {

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

int RowStride(int width, int bytesPerPixel) { return (width * bytesPerPixel + 3) / 4 * 4; }

void PutHeaders(std::vector<std::uint8_t>& out, const IndexedImage& image, int bitsPerPixel, int paletteCount) {
    const int stride = RowStride(image.width, bitsPerPixel / 8);
    const std::uint32_t pixelOffset = 14 + 40 + 4 * paletteCount;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(stride) * image.height;
    out.push_back('B');
    out.push_back('M');
    PutU32(out, pixelOffset + pixelBytes);
    PutU32(out, 0);
    PutU32(out, pixelOffset);
    PutU32(out, 40);
    PutU32(out, image.width);
    PutU32(out, image.height);  // positive: rows stored bottom-up
    PutU16(out, 1);
    PutU16(out, bitsPerPixel);
    PutU32(out, 0);  // no compression
    PutU32(out, pixelBytes);
    PutU32(out, 2835);  // 72 dpi
    PutU32(out, 2835);
    PutU32(out, paletteCount);
    PutU32(out, 0);
}

void CheckImage(const IndexedImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
        throw std::invalid_argument("picture size does not match its pixels");
    if (image.palette.empty() || image.palette.size() > 256) throw std::invalid_argument("palette must hold 1 to 256 colours");
    for (std::uint8_t index : image.pixels)
        if (index >= image.palette.size()) throw std::invalid_argument("pixel index outside the palette");
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp24(const IndexedImage& image) {
    CheckImage(image);
    std::vector<std::uint8_t> out;
    PutHeaders(out, image, 24, 0);
    const int padding = RowStride(image.width, 3) - image.width * 3;
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb& c = image.palette[image.pixels[static_cast<std::size_t>(y) * image.width + x]];
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        out.insert(out.end(), padding, 0);
    }
    return out;
}

std::vector<std::uint8_t> EncodeBmp8(const IndexedImage& image) {
    CheckImage(image);
    std::vector<std::uint8_t> out;
    const int paletteCount = static_cast<int>(image.palette.size());
    PutHeaders(out, image, 8, paletteCount);
    for (const Rgb& c : image.palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    const int padding = RowStride(image.width, 1) - image.width;
    for (int y = image.height - 1; y >= 0; --y) {
        const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
        out.insert(out.end(), row, row + image.width);
        out.insert(out.end(), padding, 0);
    }
    return out;
}

}  // namespace pixelart
