/*
 * Chooses the anisotropic filtering level: 1 without support, else a valid override, else 1 for
 * software rasterisers and the default for others.
 */
#include "scene/render/texture_anisotropy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace scene::render {

float TextureAnisotropy(std::string_view rendererName, const char* overrideText, bool supported) {
    if (!supported) return 1.0f;
    if (overrideText && *overrideText) {
        char* end = nullptr;
        const float level = std::strtof(overrideText, &end);
        // The whole text must be a finite number: "32" gives 16, while "4x" is ignored.
        if (end != overrideText && *end == '\0' && std::isfinite(level)) return std::clamp(level, 1.0f, 16.0f);
    }
    for (std::string_view software : {"llvmpipe", "softpipe", "swrast"})
        if (rendererName.find(software) != std::string_view::npos) return 1.0f;
    return kDefaultAnisotropy;
}

}  // namespace scene::render
