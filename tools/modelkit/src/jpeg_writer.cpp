/*
 * Encodes a picture to JPEG in memory. WriteJpeg checks the picture and owns the C++ objects,
 * while Compress drives libjpeg with pointers into them and reports failure by its return value.
 * That split lets an error jump out of libjpeg without passing over a destructor, and only then
 * turn into an exception.
 */
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <jpeglib.h>

#include "modelkit/image_writers.h"

namespace modelkit {
namespace {

// libjpeg reports fatal errors through a callback that must not return; it
// jumps back to the encoder, which then frees everything and throws.
struct ErrorManager {
    // Must stay the first member: libjpeg hands back a pointer to this base, and JumpOnError casts
    // it to the whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JumpOnError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    // The message has to be formatted before the jump, because the handler destroys the
    // compressor.
    std::longjmp(manager->jump, 1);
}

// Plain C state only between setjmp and the end, so the jump skips no destructor.
bool Compress(const common::RgbImage& image, int quality, unsigned char* row, unsigned char** out,
              unsigned long* outSize, ErrorManager* errors) {
    jpeg_compress_struct info{};
    // The error manager is installed before jpeg_create_compress, since that call can already
    // report an error.
    info.err = jpeg_std_error(&errors->base);
    errors->base.error_exit = JumpOnError;
    // Returns zero when first set; an error in any later libjpeg call lands here again with 1.
    if (setjmp(errors->jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const std::size_t y = info.next_scanline;
        // Copies three channels per pixel and steps over alpha. With width 10 and 4 channels,
        // pixel x = 2 of row 1 is read from index (10 + 2) * 4 = 48 and goes to row[6..8].
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c) row[x * 3 + c] = image.pixels[(y * image.width + x) * image.channels + c];
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// Owns the output that libjpeg allocates with malloc, so it is freed with free on return, on a
// throw, and if copying into the vector fails.
struct MallocBuffer {
    unsigned char* data = nullptr;
    unsigned long size = 0;
    MallocBuffer() = default;
    MallocBuffer(const MallocBuffer&) = delete;
    MallocBuffer& operator=(const MallocBuffer&) = delete;
    ~MallocBuffer() { std::free(data); }
};

}  // namespace

std::vector<std::uint8_t> WriteJpeg(const common::RgbImage& image, int quality) {
    if (image.width <= 0 || image.height <= 0) throw common::SourceError("JPEG: empty picture");
    if (image.channels != 3 && image.channels != 4) throw common::SourceError("JPEG: needs 3 or 4 channels");
    const std::size_t pixelCount = static_cast<std::size_t>(image.width) * image.height;
    if (image.pixels.size() != pixelCount * image.channels)
        throw common::SourceError("JPEG: pixel data has the wrong size");

    std::vector<unsigned char> row(static_cast<std::size_t>(image.width) * 3);
    MallocBuffer buffer;
    ErrorManager errors{};
    if (!Compress(image, quality, row.data(), &buffer.data, &buffer.size, &errors))
        throw common::SourceError(std::string("JPEG: ") + errors.message);
    return std::vector<std::uint8_t>(buffer.data, buffer.data + buffer.size);
}

}  // namespace modelkit
