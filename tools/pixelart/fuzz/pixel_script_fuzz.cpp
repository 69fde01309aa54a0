// Any source text either runs or is rejected with a common::SourceError; nothing else.
#include <cstdint>
#include <string>

#include "pixel_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto pictures = pixelart::RunPixelScript(text, "fuzz", {});
        for (const auto& picture : pictures) (void)pixelart::EncodeBmp8(picture.image);
    } catch (const common::SourceError&) {
    }
    return 0;
}
