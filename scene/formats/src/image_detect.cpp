/*
 * Picks a picture decoder from the first bytes of a file, or from the ending of its name when
 * these do not match, and runs it. LoadImage reads the file and hands the bytes to DecodeImage,
 * which acts on the answer of DetectImageFormat. The path serves both for the test of the ending
 * and in error messages.
 */
#include <cctype>

#include "common/file_bytes.h"
#include "common/text_case.h"
#include "image_util.h"

namespace scene::formats {

ImageFormat DetectImageFormat(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    // Content wins over the name, so JPEG data in a file called .tga is decoded as JPEG.
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageFormat::Jpeg;
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return ImageFormat::Bmp;
    // TGA has no signature of its own.
    if (common::EndsWithIgnoreCase(fileName, ".tga")) return ImageFormat::Tga;
    if (common::EndsWithIgnoreCase(fileName, ".jpg") || common::EndsWithIgnoreCase(fileName, ".jpeg"))
        return ImageFormat::Jpeg;
    // DecodeBmp will reject a file without the signature, but with a more exact message than the
    // one for unknown formats.
    if (common::EndsWithIgnoreCase(fileName, ".bmp")) return ImageFormat::Bmp;
    return ImageFormat::Unknown;
}

Image DecodeImage(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    switch (DetectImageFormat(bytes, fileName)) {
        case ImageFormat::Jpeg: return DecodeJpeg(bytes, fileName);
        case ImageFormat::Tga: return DecodeTga(bytes, fileName);
        case ImageFormat::Bmp: return DecodeBmp(bytes, fileName);
        case ImageFormat::Unknown: break;
    }
    throw FormatError(fileName + ": not a JPEG, TGA or BMP picture");
}

Image LoadImage(const std::string& path) {
    const auto bytes = common::ReadFileBytes(path);
    if (!bytes) throw MissingFileError(CouldNotOpenMessage(path));
    return DecodeImage(*bytes, path);
}

}  // namespace scene::formats
