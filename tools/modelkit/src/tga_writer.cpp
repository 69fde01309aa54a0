/*
 * Turns an RGB or RGBA picture in memory into the bytes of an uncompressed TGA: the input is
 * checked first, then an 18-byte header and the pixels go into one byte sink in file order. Bad
 * input throws before anything is written.
 */
#include "common/byte_sink.h"
#include "modelkit/image_writers.h"

namespace modelkit {

std::vector<std::uint8_t> WriteTga(const common::RgbImage& image) {
    // The header stores each side in 16 bits, so 65535 is the largest that fits.
    if (image.width <= 0 || image.height <= 0 || image.width > 0xFFFF || image.height > 0xFFFF)
        throw common::SourceError("TGA: picture size out of range");
    if (image.channels != 3 && image.channels != 4) throw common::SourceError("TGA: needs 3 or 4 channels");
    const std::size_t pixelCount = static_cast<std::size_t>(image.width) * image.height;
    // The pixel loop indexes without bounds checks, so it depends on this exact match.
    if (image.pixels.size() != pixelCount * image.channels)
        throw common::SourceError("TGA: pixel data has the wrong size");

    common::ByteSink out;
    out.u8(0);  // no id
    out.u8(0);  // no colour map
    out.u8(2);  // true colour, uncompressed
    out.u16(0);
    out.u16(0);
    out.u8(0);
    out.u16(0);
    out.u16(0);
    out.u16(static_cast<std::uint16_t>(image.width));
    out.u16(static_cast<std::uint16_t>(image.height));
    out.u8(static_cast<std::uint8_t>(image.channels * 8));
    out.u8(static_cast<std::uint8_t>(0x20 | (image.channels == 4 ? 8 : 0)));  // top-down rows
    for (std::size_t i = 0; i < pixelCount; ++i) {
        const std::uint8_t* p = &image.pixels[i * image.channels];
        out.u8(p[2]);
        out.u8(p[1]);
        out.u8(p[0]);
        if (image.channels == 4) out.u8(p[3]);
    }
    return out.take();
}

}  // namespace modelkit
