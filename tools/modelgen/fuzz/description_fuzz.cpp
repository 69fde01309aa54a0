// Fuzz target: model descriptions must either parse or fail with a
// common::SourceError; a parsed one must build its primitives.
#include <cstdint>
#include <string>

#include "description.h"
#include "primitives.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto d = modelgen::ParseDescription(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
        for (const auto& part : d.parts) modelgen::BuildPrimitive(part);
    } catch (const common::SourceError&) {
    }
    return 0;
}
