#pragma once
// Writes indexed pictures as Windows bitmap files (24-bit or 8-bit paletted).
#include <cstdint>
#include <vector>

namespace pixelart {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// A picture of palette indices, stored top row first.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> palette;          // at most 256 entries
    std::vector<std::uint8_t> pixels;  // width * height indices
};

// Bottom-up rows, each padded to a multiple of 4 bytes, BITMAPINFOHEADER.
std::vector<std::uint8_t> EncodeBmp24(const IndexedImage& image);
std::vector<std::uint8_t> EncodeBmp8(const IndexedImage& image);

}  // namespace pixelart
