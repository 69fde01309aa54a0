/*
 * Corrects lightmap bytes through 256-entry tables and repacks them as bitmaps. Brightness and
 * gamma are computed once per possible byte value, then ApplyGammaTable replaces the pixels in
 * place.
 */
#include "GLFileOBSPLightmaps.h"

#include <algorithm>
#include <cmath>

namespace krellshot {

void ApplyLightmapBrightness(std::span<std::uint8_t> bytes, float brightness) {
    // The cap changes no result, since a factor of 256 already lifts byte 1 to 255, but it keeps
    // an infinite or huge factor within what lround can return.
    const double factor = brightness >= 0 ? std::min(static_cast<double>(brightness), 256.0) : 0.0;  // NaN too
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const long scaled = std::lround(factor * b);
        table[b] = static_cast<std::uint8_t>(std::clamp(scaled, 0L, 255L));
    }
    ApplyGammaTable(bytes, table);
}

std::array<std::uint8_t, 256> BuildGammaTable(float gamma) {
    // Gamma 1.5 gives exponent 0.667, so byte 64 rises to 101, while 0 and 255 stay put.
    const double exponent = gamma >= 0.1f ? 1.0 / gamma : 10.0;  // small, zero, negative or NaN gamma
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const long value = std::lround(255.0 * std::pow(b / 255.0, exponent));
        table[b] = static_cast<std::uint8_t>(std::clamp(value, 0L, 255L));
    }
    return table;
}

void ApplyGammaTable(std::span<std::uint8_t> bytes, const std::array<std::uint8_t, 256>& table) {
    for (auto& byte : bytes) byte = table[byte];
}

void LightmapToBitmap(const std::uint8_t* rgb, int width, int height, std::vector<std::uint8_t>& bitmap) {
    const std::size_t rowBytes = std::size_t(width) * 3;
    bitmap.resize(rowBytes * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = rgb + std::size_t(y) * rowBytes;
        std::uint8_t* target = bitmap.data() + std::size_t(height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            target[3 * x + 0] = source[3 * x + 2];
            target[3 * x + 1] = source[3 * x + 1];
            target[3 * x + 2] = source[3 * x + 0];
        }
    }
}

}  // namespace krellshot
