// animation.cfg reader: any text either parses or raises FormatError; the
// frame ranges it hands out never end before they start.
#include <cstdlib>
#include <string_view>

#include "scene/formats/animation_config.h"
#include "scene/formats/format_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace scene::formats;
    try {
        const AnimationConfig config =
            ParseAnimationConfig(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.cfg");
        for (const char* prefix : {"BOTH", "TORSO", "LEGS"}) {
            for (const AnimationRange& range : config.rangesWithPrefix(prefix)) {
                if (range.endFrame < range.startFrame) std::abort();
            }
        }
    } catch (const FormatError&) {
    }
    return 0;
}
