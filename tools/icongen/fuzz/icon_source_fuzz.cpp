// Any source text is either drawn or rejected with a common::SourceError; nothing else.
#include <cstdint>
#include <string>

#include "icon_raster.h"
#include "icon_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const icongen::IconSource source = icongen::ParseIconSource(text, "fuzz");
        (void)icongen::RenderIcon(source, 16);
    } catch (const common::SourceError&) {
    }
    return 0;
}
