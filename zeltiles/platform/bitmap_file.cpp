/*
 * Turns the bytes of a BMP file into tightly packed RGB rows. The headers are first checked by
 * hand against the byte count, then SDL decodes the picture and converts it to 24-bit RGB, and the
 * rows are copied out without padding. A failure in any of these steps becomes a FormatError
 * carrying the file name, which TryLoadBitmapFile turns into false and a text.
 */
#include "platform/bitmap_file.h"

#include <SDL.h>

#include <memory>

#include "common/byte_reader.h"
#include "common/file_bytes.h"
#include "common/format_error.h"

namespace platform {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SdlSurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Both limits apply: 1024 x 16384 just reaches MaxPixels and passes, while 16384 x 16384 keeps
// each side in range but is refused for its area.
constexpr std::int64_t MaxSide = 16384;
constexpr std::int64_t MaxPixels = 4096 * 4096;  // far above any picture of the game

// Checks the headers against the bytes present, so the decoder only ever
// sees a file whose stated sizes fit.
bool CheckHeaders(std::span<const std::uint8_t> bytes, std::string& error) {
    common::ByteReader reader(bytes);
    // 18 bytes cover the 14-byte file header and the 4-byte info header size, so the reads from
    // offset 10 stay inside the data.
    if (bytes.size() < 18 || bytes[0] != 'B' || bytes[1] != 'M') {
        error = "not a bitmap file (no \"BM\" header)";
        return false;
    }
    reader.seek(10);
    const std::uint32_t pixelOffset = reader.u32le();
    const std::uint32_t infoSize = reader.u32le();
    if (infoSize != 12 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124) {
        error = "unknown bitmap info header size " + std::to_string(infoSize);
        return false;
    }
    if (bytes.size() < 14 + std::size_t(infoSize)) {
        error = "bitmap info header is cut off";
        return false;
    }
    // 64 bits wide, so that negating the lowest 32-bit height and multiplying the sides cannot
    // overflow.
    std::int64_t width, height;
    std::uint32_t bits, compression = 0;
    if (infoSize == 12) {
        width = reader.u16le();
        height = reader.u16le();
        reader.u16le();
        bits = reader.u16le();
    } else {
        width = reader.i32le();
        height = reader.i32le();
        reader.u16le();
        bits = reader.u16le();
        compression = reader.u32le();
    }
    // A negative height marks rows stored top to bottom; only its magnitude matters for the size
    // checks.
    if (height < 0) height = -height;
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide || width * height > MaxPixels) {
        error = "bitmap size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range";
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        error = "unsupported bitmap depth " + std::to_string(bits);
        return false;
    }
    const bool rle = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
    const bool plain = compression == 0 || (compression == 3 && (bits == 16 || bits == 32));
    if (!rle && !plain) {
        error = "unsupported bitmap compression " + std::to_string(compression);
        return false;
    }
    if (pixelOffset < 14 + infoSize || pixelOffset >= bytes.size()) {
        error = "bitmap pixel offset " + std::to_string(pixelOffset) + " lies outside the file";
        return false;
    }
    // Uncompressed rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, giving a stride
    // of 16 bytes. Run-length data has no fixed row size, so its length is left to the decoder.
    if (plain) {
        const std::int64_t stride = ((width * bits + 31) / 32) * 4;
        if (std::int64_t(pixelOffset) + stride * height > std::int64_t(bytes.size())) {
            error = "bitmap pixel data is cut off";
            return false;
        }
    }
    return true;
}

}  // namespace

RgbBitmap DecodeBitmap(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    std::string error;
    if (!CheckHeaders(bytes, error)) throw common::FormatError(fileName, error);
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) throw common::FormatError(fileName, SDL_GetError());
    // The 1 makes SDL close the stream, also when loading fails.
    SdlSurfacePtr loaded(SDL_LoadBMP_RW(stream, 1));
    if (!loaded) throw common::FormatError(fileName, std::string("bad bitmap: ") + SDL_GetError());
    SdlSurfacePtr rgb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0));
    if (!rgb) throw common::FormatError(fileName, std::string("cannot convert bitmap: ") + SDL_GetError());
    RgbBitmap bitmap;
    bitmap.width = rgb->w;
    bitmap.height = rgb->h;
    bitmap.rgb.resize(static_cast<std::size_t>(rgb->w) * rgb->h * 3);
    for (int y = 0; y < rgb->h; ++y) {
        // SDL may pad its rows, so the source advances by pitch and the target by width * 3.
        const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::ptrdiff_t>(y) * rgb->pitch;
        std::copy(row, row + rgb->w * 3, bitmap.rgb.begin() + static_cast<std::ptrdiff_t>(y) * rgb->w * 3);
    }
    return bitmap;
}

bool TryLoadBitmapFile(const std::string& path, RgbBitmap& bitmap, std::string& error) {
    const auto bytes = common::ReadFileBytes(path);
    if (!bytes) {
        error = "cannot read " + path;
        return false;
    }
    try {
        // Assigned only after decoding succeeds, so a bad file leaves the caller's bitmap as it
        // was.
        bitmap = DecodeBitmap(*bytes, path);
    } catch (const common::FormatError& bad) {
        error = bad.what();
        return false;
    }
    return true;
}

}  // namespace platform
