#pragma once
// The text description the map compiler reads. One statement per line; "#"
// starts a comment. Coordinates are map units in the map's own axes: x runs
// along the course, y across it (negative y faces the camera), z up. The game
// shows map (x, y, z) at world (y, z, x).
//
//   lightmap_scale S          map units per lightmap texel (default 8)
//   texture_scale S           map units per texture repeat (default 128)
//   ambient R G B             light every surface gets, 0-255 (default 24 24 28)
//   brush X0 Y0 Z0 X1 Y1 Z1 TEXTURE
//                             an axis-aligned box; TEXTURE (a name without
//                             extension, e.g. textures/krell_floor) on all six faces
//   face SIDE TEXTURE [colour R G B] [scale S T]
//                             overrides one face of the last brush; SIDE is
//                             +x -x +y -y +z -z; TEXTURE "none" drops the face;
//                             with colour the face is stored with vertex colours;
//                             scale sets the units per texture repeat across and
//                             down the face (default: texture_scale both ways)
//
// Textures start at the brush's corner: on walls the picture's top row lies on
// the brush's top edge, on floors and ceilings at the brush's low x and y.
//   light X Y Z INTENSITY [R G B]
//                             a point light reaching INTENSITY units; the colour
//                             (0-255, default 255 255 255) only tints the baked light
//   bot X Y Z MODEL           a bot place; MODEL is a folder under models/players
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/source_error.h"

namespace obspc {

struct FaceStyle {
    std::string texture;  // "" = face dropped
    std::optional<std::array<int, 3>> colour;
    std::optional<std::array<float, 2>> scale;  // units per repeat along s and t
};

struct Brush {
    std::array<float, 3> min{};
    std::array<float, 3> max{};
    // Indexed by side: 0 = +x, 1 = -x, 2 = +y, 3 = -y, 4 = +z, 5 = -z.
    std::array<FaceStyle, 6> faces;
    int line = 0;
};

struct Light {
    std::array<float, 3> origin{};
    float intensity = 300;
    std::array<int, 3> colour{255, 255, 255};
};

struct BotPlace {
    std::array<float, 3> origin{};
    std::string model;
};

struct MapSource {
    float lightmapScale = 8;
    float textureScale = 128;
    std::array<int, 3> ambient{24, 24, 28};
    std::vector<Brush> brushes;
    std::vector<Light> lights;
    std::vector<BotPlace> bots;
};

// Parses the text; throws common::SourceError ("name:line: message") on a bad line.
MapSource ParseMapSource(const std::string& text, const std::string& name);

}  // namespace obspc
