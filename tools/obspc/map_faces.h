#pragma once
// The visible faces of the brushes: axis-aligned rectangles with their
// texture, optional vertex colour and outward direction.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "map_source.h"

namespace obspc {

struct MapFace {
    int axis = 0;              // the axis the face is perpendicular to
    int sign = 1;              // +1: faces towards +axis, -1: towards -axis
    float plane = 0;           // its coordinate on that axis
    float uMin = 0, uMax = 0;  // extent along UAxis(axis)
    float vMin = 0, vMax = 0;  // extent along VAxis(axis)
    std::string texture;
    std::optional<std::array<int, 3>> colour;
    std::array<float, 2> textureScale{128, 128};  // units per repeat along s and t
    std::array<float, 3> brushMin{};              // the brush the face came from: textures
    std::array<float, 3> brushMax{};              // line up with its corner
};

inline int UAxis(int axis) { return axis == 0 ? 1 : 0; }
inline int VAxis(int axis) { return axis == 2 ? 1 : 2; }

// Faces of all brushes, without dropped faces and without faces that another
// single brush covers completely (they could never be seen).
std::vector<MapFace> CollectFaces(const MapSource& source);

// Texture (s, t) of a point on the face; t grows downwards on walls (t = 0 is
// the picture's top row, on the brush's top edge) and s runs left to right
// as seen from in front of the face.
std::array<float, 2> TextureCoordinate(const MapFace& face, const std::array<float, 3>& point);

// Corner points in the order (uMin, vMin), (uMax, vMin), (uMax, vMax), (uMin, vMax).
std::array<std::array<float, 3>, 4> FaceCorners(const MapFace& face);

}  // namespace obspc
