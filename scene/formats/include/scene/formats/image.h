#pragma once
// Pictures (JPEG, TGA, BMP) decoded to one plain RGBA8 form.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace scene::formats {

// RGBA, 8 bits per channel, rows from top to bottom, no padding:
// pixel (x, y) starts at pixels[(y * width + x) * 4].
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

enum class ImageFormat { Unknown, Jpeg, Tga, Bmp };

// Largest picture the readers accept, per side and in total.
inline constexpr int kMaxImageSide = 16384;
inline constexpr std::int64_t kMaxImagePixels = std::int64_t(1) << 26;

// JPEG and BMP by their signatures, otherwise TGA when the name ends in
// ".tga" (any case), else by extension alone; Unknown if nothing fits.
ImageFormat DetectImageFormat(std::span<const std::uint8_t> bytes, const std::string& fileName);

// Each throws FormatError naming fileName when the data is damaged or uses
// a variant that is not supported.
Image DecodeJpeg(std::span<const std::uint8_t> bytes, const std::string& fileName);
Image DecodeTga(std::span<const std::uint8_t> bytes, const std::string& fileName);
Image DecodeBmp(std::span<const std::uint8_t> bytes, const std::string& fileName);
// Picks the decoder with DetectImageFormat.
Image DecodeImage(std::span<const std::uint8_t> bytes, const std::string& fileName);

// Reads and decodes a file. A missing file throws MissingFileError with
// Could not open file: path.
Image LoadImage(const std::string& path);

}  // namespace scene::formats
