// Tga reader: any input either decodes to a picture of the stated size or
// raises FormatError.
#include <cstdlib>

#include "scene/formats/format_error.h"
#include "scene/formats/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace scene::formats;
    try {
        const Image image = DecodeTga(std::span<const std::uint8_t>(data, size), "fuzz.tga");
        if (image.width <= 0 || image.height <= 0) std::abort();
        if (image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) * 4) std::abort();
    } catch (const FormatError&) {
    }
    return 0;
}
