/*
 * Writes and reads PNG pictures through libpng's simplified png_image interface, with pixels held
 * as packed RGB or RGBA rows. Writing returns false and fills an optional message, while reading
 * throws, with a separate error type for a file whose bytes can't be had at all.
 */
#include "common/png_writer.h"

#include <png.h>

#include <cstring>

#include "common/file_bytes.h"
#include "common/format_error.h"

namespace common {

bool WritePng(const std::string& path, const RgbImage& image, std::string* error) {
    // libpng is handed only a pointer and works out the length from the header, so a short buffer
    // would be read past its end. A 2 by 2 RGB picture must hold exactly 12 entries.
    if (image.width <= 0 || image.height <= 0 || (image.channels != 3 && image.channels != 4) ||
        image.pixels.size() != std::size_t(image.width) * image.height * image.channels) {
        if (error) *error = "bad picture size for " + path;
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = image.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr)) {
        if (error) *error = path + ": " + png.message;
        return false;
    }
    return true;
}

RgbImage ReadPng(const std::string& path) {
    const auto bytes = ReadFileBytes(path);
    if (!bytes) throw MissingFileError(path, "cannot read the picture");
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes->data(), bytes->size())) throw FormatError(path, png.message);
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Choosing one of these two formats makes libpng convert grey, palette and 16-bit pictures. It
    // has to come before PNG_IMAGE_SIZE, which depends on the format.
    png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    RgbImage image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.channels = alpha ? 4 : 3;
    image.pixels.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        const std::string problem = png.message;
        png_image_free(&png);
        throw FormatError(path, problem);
    }
    return image;
}

}  // namespace common
