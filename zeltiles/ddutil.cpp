/*
 * Loads bitmap files into 16-bit surfaces and sets their colour keys. Creating and reloading both
 * read the file through FindBitmap and write the pixels through CopyBitmapToSurface, which scales
 * to whatever size the surface has. Failures come back as an empty surface or a failed result,
 * never as text unless DdutilDebugTexts is set. Colour keys are matched against the packed pixel
 * format, so they compare equal to pixels a copy has written.
 */
#include "ddutil.h"

#include <cstdio>
#include <optional>

#include "platform/paths.h"

bool DdutilDebugTexts = false;

namespace {

void DebugText(const char* text) {
    if (DdutilDebugTexts) std::fprintf(stderr, "ddutil: %s\n", text);
}

std::optional<platform::RgbBitmap> FindBitmap(const std::string& name) {
    std::string error;
    platform::RgbBitmap bitmap;
    if (platform::TryLoadBitmapFile(platform::GamePath(name), bitmap, error)) return bitmap;
    if (DdutilDebugTexts) std::fprintf(stderr, "ddutil: %s\n", error.c_str());
    return std::nullopt;
}

// The casts keep one byte each, red lowest: 0x0000FF gives red 255, green 0, blue 0.
std::uint16_t PixelFromColor(TColorRef colour) {
    return platform::PackRgb565(static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                                static_cast<std::uint8_t>(colour >> 16));
}

}  // namespace

platform::Surface CreateSurfaceFromBitmap(const std::string& name, int width, int height) {
    const auto bitmap = FindBitmap(name);
    if (!bitmap) return nullptr;
    auto surface = platform::CreateSurface(width > 0 ? width : bitmap->width, height > 0 ? height : bitmap->height);
    if (!surface) return nullptr;
    // The result can be ignored: the copy fails only without a bitmap or surface, and both were
    // checked above.
    CopyBitmapToSurface(surface, &*bitmap, 0, 0, 0, 0);
    return surface;
}

platform::Result CopyBitmapToSurface(const platform::Surface& surface, const platform::RgbBitmap* bitmap, int x, int y,
                                     int width, int height) {
    if (!bitmap || !surface) return platform::ResultFail;
    platform::RestoreSurface(*surface);
    if (width == 0) width = bitmap->width;
    if (height == 0) height = bitmap->height;
    const int surfaceWidth = surface->width;
    const int surfaceHeight = surface->height;
    // Stretch (x, y, width, height) of the bitmap over the whole surface,
    // nearest pixel; source pixels outside the bitmap leave the target as is.
    for (int row = 0; row < surfaceHeight; ++row) {
        // Multiplying before dividing keeps the fraction, and 64 bits keep the product from
        // overflowing. A 64-high source on a 32-high surface maps row 5 to 5 * 64 / 32 = 10. An
        // empty surface never enters the loop, so there is no division by zero.
        const std::int64_t sourceY = y + std::int64_t(row) * height / surfaceHeight;
        if (sourceY < 0 || sourceY >= bitmap->height) continue;
        std::uint16_t* target = surface->pixels.data() + static_cast<std::size_t>(row) * surfaceWidth;
        const std::uint8_t* sourceRow = bitmap->rgb.data() + static_cast<std::size_t>(sourceY) * bitmap->width * 3;
        for (int column = 0; column < surfaceWidth; ++column) {
            const std::int64_t sourceX = x + std::int64_t(column) * width / surfaceWidth;
            if (sourceX < 0 || sourceX >= bitmap->width) continue;
            const std::uint8_t* rgb = sourceRow + sourceX * 3;
            target[column] = platform::PackRgb565(rgb[0], rgb[1], rgb[2]);
        }
    }
    return platform::ResultOk;
}

platform::Result DDReLoadBitmap(const platform::Surface& surface, const std::string& name) {
    // The file is read before the surface is touched, so a failed load leaves the old picture in
    // place.
    const auto bitmap = FindBitmap(name);
    if (!bitmap) {
        DebugText("handle is null");
        return platform::ResultFail;
    }
    const platform::Result result = CopyBitmapToSurface(surface, &*bitmap, 0, 0, 0, 0);
    if (platform::Failed(result)) {
        DebugText("ddcopybitmap failed");
        return result;
    }
    return platform::ResultOk;
}

std::uint32_t MatchSurfaceColor(const platform::Surface& surface, TColorRef colour) {
    std::uint32_t value = 0xFFFFFFFF;
    // A real result fits in 16 bits, so 0xFFFFFFFF cannot be mistaken for a pixel value.
    if (!surface || surface->lost || surface->pixels.empty()) return value;
    std::uint16_t& first = surface->pixels[0];
    // Pixel (0, 0) is only borrowed for the conversion and must be put back, or the picture would
    // change. With ClrInvalid nothing is written and the result is the pixel already there.
    const std::uint16_t remembered = first;
    // Written the way a bitmap copy writes it, then read back.
    if (colour != ClrInvalid) first = PixelFromColor(colour);
    value = first;
    first = remembered;
    return value;
}

platform::Result SetSurfaceColorKey(const platform::Surface& surface, TColorRef colour) {
    if (!surface) return platform::ResultFail;
    // With ClrInvalid the key becomes the colour of the top left pixel, so the picture has to be
    // loaded first.
    const std::uint32_t key = MatchSurfaceColor(surface, colour);
    surface->hasColorKey = true;
    surface->colorKey = static_cast<std::uint16_t>(key);  // the pixel's 16 bits
    return platform::ResultOk;
}
