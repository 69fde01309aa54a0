// JPEG through libjpeg-turbo. libjpeg reports fatal errors through a callback
// that must not return; it jumps back to DecodeInto, whose frame holds only
// plain C data, so no destructor is skipped.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "image_util.h"

namespace scene::formats {
namespace {

struct ErrorState {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnFatalError(j_common_ptr info) {
    auto* state = reinterpret_cast<ErrorState*>(info->err);
    (*info->err->format_message)(info, state->message);
    std::longjmp(state->jump, 1);
}

// A progressive file may hold any number of scans, each costing a pass
// over the whole picture; real pictures use about ten.
constexpr int kMaxScans = 500;

void OnProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxScans) {
        auto* state = reinterpret_cast<ErrorState*>(info->err);
        std::snprintf(state->message, sizeof state->message, "more than %d scans", kMaxScans);
        std::longjmp(state->jump, 1);
    }
}

void OnMessage(j_common_ptr info, int level) {
    // A stream that stops early is damage, not a warning: libjpeg would fill
    // the rest with grey.
    if (level == -1 && info->err->msg_code == JWRN_JPEG_EOF) OnFatalError(info);
}

// Sizes found in the header, checked before anything is allocated.
struct JpegSize {
    int width = 0;
    int height = 0;
};

class JpegDecoder {
public:
    JpegDecoder() {
        info_.err = jpeg_std_error(&error_.manager);
        error_.manager.error_exit = OnFatalError;
        error_.manager.emit_message = OnMessage;
        error_.message[0] = 0;
        progress_.progress_monitor = OnProgress;
    }
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;
    ~JpegDecoder() {
        if (created_) jpeg_destroy_decompress(&info_);
    }

    const char* message() const { return error_.message; }

    // Both return false after a libjpeg error; message() says why.
    bool readHeader(std::span<const std::uint8_t> bytes, JpegSize& size) {
        if (setjmp(error_.jump)) return false;
        jpeg_create_decompress(&info_);
        created_ = true;
        info_.progress = &progress_;
        jpeg_mem_src(&info_, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info_, TRUE);
        if (info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK) {
            std::snprintf(error_.message, sizeof error_.message, "CMYK pictures are not supported");
            return false;
        }
        info_.out_color_space = JCS_EXT_RGBA;
        size.width = static_cast<int>(info_.image_width);
        size.height = static_cast<int>(info_.image_height);
        return true;
    }

    bool readPixels(Image& image) {
        if (setjmp(error_.jump)) return false;
        jpeg_start_decompress(&info_);
        const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
        while (info_.output_scanline < info_.output_height) {
            JSAMPROW row = image.pixels.data() + info_.output_scanline * rowBytes;
            jpeg_read_scanlines(&info_, &row, 1);
        }
        jpeg_finish_decompress(&info_);
        return true;
    }

private:
    jpeg_decompress_struct info_{};
    ErrorState error_{};
    jpeg_progress_mgr progress_{};
    bool created_ = false;
};

}  // namespace

Image DecodeJpeg(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    if (bytes.empty()) throw FormatError(fileName + ": empty JPEG file");
    JpegDecoder decoder;
    JpegSize size;
    if (!decoder.readHeader(bytes, size)) throw FormatError(fileName + ": bad JPEG: " + decoder.message());
    Image image = MakeImage(size.width, size.height, fileName);
    if (!decoder.readPixels(image)) throw FormatError(fileName + ": bad JPEG: " + decoder.message());
    return image;
}

}  // namespace scene::formats
