#pragma once
// Lightmap corrections and the conversion of a stored lightmap (RGB, first
// row first) into the bitmap a lightmap material holds (BGR, first stored row
// at the bottom).
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace krellshot {

// Every byte b becomes min(255, round(brightness * b)); negative factors give 0.
void ApplyLightmapBrightness(std::span<std::uint8_t> bytes, float brightness);
// Entry b = round(255 * (b / 255)^e), e = 1 / gamma, or 10 when gamma < 0.1.
std::array<std::uint8_t, 256> BuildGammaTable(float gamma);
void ApplyGammaTable(std::span<std::uint8_t> bytes, const std::array<std::uint8_t, 256>& table);
// Stored row y goes to bitmap row height - 1 - y with red and blue swapped.
// bitmap is resized to width * height * 3 and written top row first.
void LightmapToBitmap(const std::uint8_t* rgb, int width, int height, std::vector<std::uint8_t>& bitmap);

}  // namespace krellshot
