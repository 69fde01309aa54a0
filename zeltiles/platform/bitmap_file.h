#pragma once
// Windows bitmap files of any depth, decoded to 8-bit RGB.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct RgbBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3, rows top to bottom
};

// Decodes the bytes of a BMP file. Headers are checked against the bytes
// present before anything is decoded; throws common::FormatError naming
// fileName and saying what is wrong.
RgbBitmap DecodeBitmap(std::span<const std::uint8_t> bytes, const std::string& fileName);
// Reads and decodes a file. A picture the game cannot have leaves its
// surface empty and the game runs on: false, with the reason in error, when
// the file is missing, unreadable or bad.
bool TryLoadBitmapFile(const std::string& path, RgbBitmap& bitmap, std::string& error);

}  // namespace platform
