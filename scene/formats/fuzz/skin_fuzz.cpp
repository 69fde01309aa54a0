// .skin reader: never fails on content and never keeps an empty path.
#include <cstdlib>
#include <string_view>

#include "scene/formats/skin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace scene::formats;
    const SkinFile skin = ParseSkin(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const SkinEntry& entry : skin.entries) {
        if (entry.surfaceName.empty() || entry.picturePath.empty()) std::abort();
    }
    return 0;
}
