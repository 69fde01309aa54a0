#pragma once
// Off-screen 16-bit surfaces in memory (RGB565), with a source colour key and
// the "lost" state of a display surface. Copies follow the display's rules:
// a copy that does not lie entirely inside both surfaces, an empty or
// inverted source rectangle, or a lost surface is refused and draws nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rect.h"
#include "platform/result_codes.h"

namespace platform {

struct SurfaceData {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels;  // width * height, rows top to bottom
    bool hasColorKey = false;
    std::uint16_t colorKey = 0;
    bool lost = false;
};

// A reference-counted surface reference; an empty pointer is "no surface".
using Surface = std::shared_ptr<SurfaceData>;

// A new surface, pixels 0. Registered with the display so that a display
// loss marks it lost too.
Surface CreateSurface(int width, int height);

// Pixel format of every surface: 5 bits red, 6 green, 5 blue.
inline std::uint16_t PackRgb565(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
// Back to 8 bits per channel, the top bits repeated into the low ones.
inline void UnpackRgb565(std::uint16_t p, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
    const unsigned r5 = (p >> 11) & 31, g6 = (p >> 5) & 63, b5 = p & 31;
    r = static_cast<std::uint8_t>((r5 << 3) | (r5 >> 2));
    g = static_cast<std::uint8_t>((g6 << 2) | (g6 >> 4));
    b = static_cast<std::uint8_t>((b5 << 3) | (b5 >> 2));
}

// BltFast: copies srcRect (or the whole source) to dest at (x, y); with
// keyed set, pixels equal to the source's colour key are left out.
Result BltFast(SurfaceData& dest, int x, int y, const SurfaceData& src, const TRect* srcRect, bool keyed);
// Colour fill of a rectangle (or the whole surface); the rectangle must lie
// inside the surface.
Result ColorFill(SurfaceData& dest, const TRect* rect, std::uint16_t colour);
// Gives a lost surface its memory back (cleared); the key stays.
Result RestoreSurface(SurfaceData& surface);

}  // namespace platform
