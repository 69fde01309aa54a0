/*
 * Supplies the size check, pixel buffer and pixel writing for the picture decoders. MakeImage
 * comes first, once the header has given the size; PutPixel then fills the buffer, four bytes per
 * pixel in the order red, green, blue, alpha.
 */
#pragma once
// Shared pieces of the picture decoders.
#include <cstdint>
#include <string>

#include "scene/formats/format_error.h"
#include "scene/formats/image.h"

namespace scene::formats {

// Checks the size against the limits and allocates the pixels (opaque black).
inline Image MakeImage(std::int64_t width, std::int64_t height, const std::string& fileName) {
    if (width <= 0 || height <= 0) {
        throw FormatError(fileName + ": picture has no pixels (" + std::to_string(width) + " x " +
                          std::to_string(height) + ")");
    }
    // The sides are tested first, so the product is formed just from sides within the limit.
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
        throw FormatError(fileName + ": picture is too large (" + std::to_string(width) + " x " +
                          std::to_string(height) + ")");
    }
    Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.assign(static_cast<std::size_t>(width * height) * 4, 0);
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

// Opaque black by default, like a fresh MakeImage buffer.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Checks no bounds: x and y must lie inside the picture. At a width of 10, x = 3 and y = 2 give
// byte (2 * 10 + 3) * 4 = 92.
inline void PutPixel(Image& image, int x, int y, Rgba colour) {
    std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                     static_cast<std::size_t>(x)) *
                                    4];
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = colour.a;
}

// Widens a 5-bit channel to 8 bits so that 31 becomes 255.
inline std::uint8_t Expand5(unsigned value) { return static_cast<std::uint8_t>((value << 3) | (value >> 2)); }

}  // namespace scene::formats
