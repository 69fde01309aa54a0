// The shooter's own text readers on arbitrary bytes: the first byte picks
// the reader (input script, config.ini, or the map's entity blocks with the
// light and bot entities read from them), the rest is its text.
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "config_file.h"
#include "Unit1_entities.h"
#include "input_script.h"
#include "obspEntityText.h"

namespace {

void ReadEntities(const std::uint8_t* data, std::size_t size) {
    using namespace krellshot;
    scene::TStream stream(std::vector<std::uint8_t>(data, data + size), "fuzz.obsp");
    std::string block;
    std::size_t blocks = 0;
    while (ReadEntityBlock(stream, block)) {
        // Every block consumes bytes, so the loop ends with the stream.
        if (++blocks > size) __builtin_trap();
        EntityBlockClassName(block);
        float a = 0, b = 0, c = 0, intensity = 0;
        ParseLightEntity(block, a, b, c, intensity);
        if (const auto attenuation = LightLinearAttenuation(intensity))
            if (!std::isfinite(*attenuation) || *attenuation < 0.0f) __builtin_trap();
        std::string model;
        ParseBotEntity(block, a, b, c, model);
        MapToWorld(a, b, c);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0: try { krellshot::ParseInputScript(text, "fuzz.input");
            } catch (const std::runtime_error&) {
                // A malformed script is refused with a message; that is the point.
            }
            break;
        case 1: krellshot::ParseConfigText(text); break;
        default: ReadEntities(data + 1, size - 1); break;
    }
    return 0;
}
