/*
 * Saves a picture of four bytes per pixel as an RGB PNG, leaving out the alpha byte.
 */
#include "scene/render/screenshot.h"

#include "common/png_writer.h"

namespace scene::render {

bool WriteScreenshot(const std::string& path, const formats::Image& image) {
    common::RgbImage rgb;
    rgb.width = image.width;
    rgb.height = image.height;
    rgb.channels = 3;
    rgb.pixels.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    // Stops before an incomplete last pixel, so stray bytes at the end are never read as colour.
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4)
        rgb.pixels.insert(rgb.pixels.end(), {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]});
    return common::WritePng(path, rgb);
}

}  // namespace scene::render
