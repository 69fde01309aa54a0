// Fuzz target: texture recipes must either paint or fail with a common::SourceError.
#include <cstdint>
#include <string>

#include "recipe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        texgen::RunRecipe(std::string(reinterpret_cast<const char*>(data), size), "fuzz", 32);
    } catch (const common::SourceError&) {
    }
    return 0;
}
