// 3DS reader: any input either parses into consistent data or raises
// FormatError.
#include <cstdlib>

#include "scene/formats/format_error.h"
#include "scene/formats/mesh3ds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace scene::formats;
    // FormatError is the accepted outcome for damaged input; any other exception escapes and
    // counts as a crash.
    try {
        const Model3ds model = Parse3ds(std::span<const std::uint8_t>(data, size), "fuzz.3ds");
        for (const Object3ds& object : model.objects) {
            for (const Face3ds& face : object.faces) {
                for (const std::uint16_t index : face.indices) {
                    // An object without vertices must therefore have no faces, since even index 0
                    // would be out of range.
                    if (index >= object.vertices.size()) std::abort();
                }
            }
            for (const FaceMaterial3ds& group : object.faceMaterials) {
                for (const std::uint16_t face : group.faces) {
                    // Group entries are positions in this object's own face list, not vertex
                    // indices.
                    if (face >= object.faces.size()) std::abort();
                }
            }
        }
    } catch (const FormatError&) {
    }
    return 0;
}
