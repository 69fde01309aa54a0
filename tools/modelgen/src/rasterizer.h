#pragma once
// A tiny software renderer for model previews: orthographic, z-buffered,
// flat-shaded triangles with an optional texture. Back faces show in magenta
// so a wrong winding is obvious at a glance.
#include <array>
#include <vector>

#include "common/png_writer.h"
#include "modelkit/vec3.h"

namespace modelgen {

using modelkit::Vec3;

struct PreviewTriangle {
    std::array<Vec3, 3> corners;
    std::array<std::array<float, 2>, 3> uvs{};
    Vec3 color{0.7f, 0.7f, 0.7f};
    const common::RgbImage* texture = nullptr;
};

struct PreviewView {
    float yawDegrees = 35;    // turn about z before viewing
    float pitchDegrees = 15;  // tilt towards looking down
    int cellWidth = 220, cellHeight = 260;
};

// One cell per triangle list, left to right in rows of up to `columns`.
common::RgbImage RenderSheet(const std::vector<std::vector<PreviewTriangle>>& cells, const PreviewView& view,
                             int columns);

}  // namespace modelgen
