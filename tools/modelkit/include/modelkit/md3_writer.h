#pragma once
// Writes animated MD3 meshes: several surfaces sharing the model's frames,
// and tags stored frame after frame.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/source_error.h"
#include "modelkit/vec3.h"

namespace modelkit {

struct Md3Tag {
    std::string name;
    Vec3 origin;
    std::array<Vec3, 3> axis{Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};  // forward, left, up
};

struct Md3Surface {
    std::string name;
    std::vector<std::string> shaders;
    std::vector<std::array<std::int32_t, 3>> triangles;
    std::vector<std::array<float, 2>> texCoords;  // one per vertex
    // positions[frame][vertex] and normals[frame][vertex]
    std::vector<std::vector<Vec3>> positions;
    std::vector<std::vector<Vec3>> normals;
};

struct Md3Model {
    std::string name;
    std::vector<std::string> frameNames;
    std::vector<std::vector<Md3Tag>> tags;  // tags[frame][tag]; same names in every frame
    std::vector<Md3Surface> surfaces;
};

inline constexpr int kMd3HeaderSize = 108;
inline constexpr int kMd3FrameSize = 56;
inline constexpr int kMd3TagSize = 112;
inline constexpr int kMd3SurfaceHeaderSize = 108;
inline constexpr int kMd3ShaderSize = 68;
inline constexpr float kMd3PositionScale = 64.0f;  // stored in 1/64 units

// Packs a unit normal into the format's latitude/longitude word.
std::uint16_t EncodeMd3Normal(Vec3 normal);
// The inverse, as readers compute it; used to check the packing.
Vec3 DecodeMd3Normal(std::uint16_t packed);

// Throws common::SourceError when the model's parts disagree (frame counts,
// vertex counts, indices) or a value cannot be stored in the format.
std::vector<std::uint8_t> WriteMd3(const Md3Model& model);

}  // namespace modelkit
