// Any recipe text either parses or is rejected with a common::SourceError.
#include <algorithm>
#include <cstdint>
#include <string>

#include "sfx_recipe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        sfxgen::Recipe recipe = sfxgen::ParseRecipe(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
        recipe.length = std::min(recipe.length, 0.05);  // keep each run short
        (void)sfxgen::EncodeWav(sfxgen::Synthesize(recipe), recipe.format);
    } catch (const common::SourceError&) {
    }
    return 0;
}
