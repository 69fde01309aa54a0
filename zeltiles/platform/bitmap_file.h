#pragma once
// Windows bitmap files of any depth, decoded to 8-bit RGB.
#include <cstdint>
#include <optional>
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
// present before anything is decoded; on failure error says why.
std::optional<RgbBitmap> DecodeBitmap(std::span<const std::uint8_t> bytes, std::string& error);
// Reads and decodes a file; nullopt when it is missing, unreadable or bad.
std::optional<RgbBitmap> LoadBitmapFile(const std::string& path, std::string& error);

}  // namespace platform
