#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace common {

// An 8-bit RGB or RGBA picture, rows top to bottom.
struct RgbImage {
    int width = 0;
    int height = 0;
    int channels = 3;  // 3 = RGB, 4 = RGBA
    std::vector<std::uint8_t> pixels;
};

// Writes the picture as PNG; false with a message in error on failure.
bool WritePng(const std::string& path, const RgbImage& image, std::string* error = nullptr);
// Reads an 8-bit RGB or RGBA PNG (other kinds are converted to RGB/RGBA).
// Throws common::MissingFileError for a file it cannot read and
// common::FormatError naming the file for one that is not a usable PNG.
RgbImage ReadPng(const std::string& path);

}  // namespace common
