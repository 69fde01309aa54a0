#pragma once
// Picture encoders for the games' textures, skins and icons.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "common/png_writer.h"

namespace modelkit {

struct ImageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Baseline JPEG through libjpeg; RGB input (an alpha channel is dropped).
std::vector<std::uint8_t> WriteJpeg(const common::RgbImage& image, int quality = 90);

// Uncompressed true-colour TGA (24 bits for RGB, 32 with alpha), first row at the top.
std::vector<std::uint8_t> WriteTga(const common::RgbImage& image);

}  // namespace modelkit
