// MD3 reader: any input either parses into consistent data or raises
// FormatError.
#include <cstdlib>

#include "scene/formats/format_error.h"
#include "scene/formats/md3.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace scene::formats;
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        const Md3Model model = ParseMd3(bytes, "fuzz.md3");
        for (const Md3Surface& surface : model.surfaces) {
            // Md3Surface::vertex() computes its offset from these two counts without a bounds
            // check, so the array must match their product exactly. Widening before the
            // multiplication keeps the product out of int range limits.
            if (surface.vertices.size() != std::size_t(surface.frameCount) * std::size_t(surface.vertexCount))
                std::abort();
            for (const auto& triangle : surface.triangles) {
                for (const std::uint32_t index : triangle) {
                    if (index >= std::uint32_t(surface.vertexCount)) std::abort();
                }
            }
        }
        model.tagTable.find("tag_torso", 0);
    } catch (const FormatError&) {
    }
    // A separate try block, so the tag reader still runs on input that the full parser has
    // rejected.
    try {
        const Md3TagTable table = ParseMd3Tags(bytes, "fuzz.md3");
        if (table.tags.size() != std::size_t(table.frameCount) * std::size_t(table.tagCount)) std::abort();
        // The spaces and capitals exercise name trimming and case folding; with zero frames this
        // asks for frame -1, which must give nullptr.
        table.find(" TAG_HEAD ", table.frameCount - 1);
    } catch (const FormatError&) {
    }
    return 0;
}
