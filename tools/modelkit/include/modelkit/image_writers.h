#pragma once
// Picture encoders for the games' textures, skins and icons; a picture they
// cannot encode throws common::SourceError.
#include <cstdint>
#include <vector>

#include "common/png_writer.h"
#include "common/source_error.h"

namespace modelkit {

// Baseline JPEG through libjpeg; RGB input (an alpha channel is dropped).
std::vector<std::uint8_t> WriteJpeg(const common::RgbImage& image, int quality = 90);

// Uncompressed true-colour TGA (24 bits for RGB, 32 with alpha), first row at the top.
std::vector<std::uint8_t> WriteTga(const common::RgbImage& image);

}  // namespace modelkit
