/*
 * Creates 16-bit surfaces in memory and copies or fills rectangles of them. BltFast and ColorFill
 * test for a lost surface first and for bounds second, and write pixels after both tests pass, so
 * a refused call leaves the destination as it was. The row loops do no clipping and rely on those
 * tests. A lost surface refuses both operations until RestoreSurface clears its flag.
 */
#include "platform/surface.h"

#include <algorithm>
#include <cstring>

#include "platform/surface_registry.h"

namespace platform {

Surface CreateSurface(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    auto surface = std::make_shared<SurfaceData>();
    surface->width = width;
    surface->height = height;
    surface->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    RegisterSurface(surface);
    return surface;
}

namespace {

// Keyed copy of one row: eight pixels at a time where the compiler can.
void CopyRowKeyed(std::uint16_t* dest, const std::uint16_t* src, int count, std::uint16_t key) {
    using Lanes = std::uint16_t __attribute__((vector_size(16)));
    // Shared by both loops: for a count of 20 the first handles pixels 0 to 7 and 8 to 15, the
    // second the remaining 16 to 19.
    int i = 0;
    const Lanes keys = {key, key, key, key, key, key, key, key};
    for (; i + 8 <= count; i += 8) {
        Lanes s, d;
        // memcpy is used because a row may start at an address that is not a multiple of 16.
        std::memcpy(&s, src + i, sizeof s);
        std::memcpy(&d, dest + i, sizeof d);
        const Lanes transparent = (s == keys);  // all ones where keyed
        const Lanes result = (d & transparent) | (s & ~transparent);
        std::memcpy(dest + i, &result, sizeof result);
    }
    for (; i < count; ++i) {
        if (src[i] != key) dest[i] = src[i];
    }
}

// Rejects empty and inverted rectangles too, so the callers' loops have at least one row and one
// pixel.
bool RectInside(const TRect& r, int width, int height) {
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right && r.top < r.bottom;
}

}  // namespace

Result BltFast(SurfaceData& dest, int x, int y, const SurfaceData& src, const TRect* srcRect, bool keyed) {
    if (dest.lost || src.lost) return ResultSurfaceLost;
    const TRect r = srcRect ? *srcRect : TRect{0, 0, src.width, src.height};
    if (!RectInside(r, src.width, src.height)) return ResultInvalidRect;
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // The size is subtracted from the destination instead of added to x or y, so a huge position
    // cannot overflow. A 32-pixel copy into a width of 320 may start at x = 288 at most.
    if (x < 0 || y < 0 || x > dest.width - width || y > dest.height - height) return ResultInvalidRect;

    // A keyed copy from a source without a colour key copies every pixel.
    const bool useKey = keyed && src.hasColorKey;
    for (int row = 0; row < height; ++row) {
        const std::uint16_t* from = src.pixels.data() + static_cast<std::size_t>(r.top + row) * src.width + r.left;
        std::uint16_t* to = dest.pixels.data() + static_cast<std::size_t>(y + row) * dest.width + x;
        if (useKey) {
            CopyRowKeyed(to, from, width, src.colorKey);
        } else {
            // memmove allows source and destination to overlap within a row, as when a surface is
            // copied onto itself.
            std::memmove(to, from, static_cast<std::size_t>(width) * sizeof(std::uint16_t));
        }
    }
    return ResultOk;
}

Result ColorFill(SurfaceData& dest, const TRect* rect, std::uint16_t colour) {
    if (dest.lost) return ResultSurfaceLost;
    const TRect r = rect ? *rect : TRect{0, 0, dest.width, dest.height};
    if (!RectInside(r, dest.width, dest.height)) return ResultInvalidRect;
    for (int row = r.top; row < r.bottom; ++row) {
        std::uint16_t* line = dest.pixels.data() + static_cast<std::size_t>(row) * dest.width;
        std::fill(line + r.left, line + r.right, colour);
    }
    return ResultOk;
}

Result RestoreSurface(SurfaceData& surface) {
    // A surface that is not lost keeps its pixels, and the call still succeeds.
    if (surface.lost) {
        std::fill(surface.pixels.begin(), surface.pixels.end(), 0);
        surface.lost = false;
    }
    return ResultOk;
}

}  // namespace platform
