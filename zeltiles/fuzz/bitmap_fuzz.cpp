// The bitmap loader on arbitrary bytes: decode, then copy onto a surface the
// way the game does, with a reload scaled to another size.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/format_error.h"
#include "ddutil.h"
#include "platform/bitmap_file.h"
#include "platform/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<platform::RgbBitmap> bitmap;
    try {
        bitmap = platform::DecodeBitmap(std::span<const std::uint8_t>(data, size), "fuzz.bmp");
    } catch (const common::FormatError&) {
        return 0;  // refused with a message: the point
    }
    if (bitmap->rgb.size() != static_cast<std::size_t>(bitmap->width) * bitmap->height * 3) __builtin_trap();
    const auto surface = platform::CreateSurface(bitmap->width, bitmap->height);
    CopyBitmapToSurface(surface, &*bitmap, 0, 0, 0, 0);
    SetSurfaceColorKey(surface, ColorMagenta);
    const auto scaled = platform::CreateSurface(7, 5);
    CopyBitmapToSurface(scaled, &*bitmap, 0, 0, 0, 0);
    return 0;
}
