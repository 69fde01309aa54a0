#pragma once
// Writes static 3DS meshes: named objects with vertices, faces, texture
// coordinates and a material per object; materials name their texture map.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/source_error.h"
#include "modelkit/vec3.h"

namespace modelkit {

struct TdsMaterial {
    std::string name;
    std::string textureFile;  // empty: no texture map chunk
};

struct TdsObject {
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<std::array<float, 2>> texCoords;  // empty, or one per vertex
    std::vector<std::array<std::uint16_t, 3>> faces;
    std::string material;  // empty: no face-material chunk
};

struct TdsScene {
    std::vector<TdsMaterial> materials;
    std::vector<TdsObject> objects;
};

namespace tds {
inline constexpr std::uint16_t kMain = 0x4D4D;
inline constexpr std::uint16_t kVersion = 0x0002;
inline constexpr std::uint16_t kEditor = 0x3D3D;
inline constexpr std::uint16_t kObject = 0x4000;
inline constexpr std::uint16_t kTriMesh = 0x4100;
inline constexpr std::uint16_t kVertexList = 0x4110;
inline constexpr std::uint16_t kFaceList = 0x4120;
inline constexpr std::uint16_t kFaceMaterial = 0x4130;
inline constexpr std::uint16_t kTexCoords = 0x4140;
inline constexpr std::uint16_t kLocalAxes = 0x4160;
inline constexpr std::uint16_t kMaterial = 0xAFFF;
inline constexpr std::uint16_t kMaterialName = 0xA000;
inline constexpr std::uint16_t kTextureMap = 0xA200;
inline constexpr std::uint16_t kMapFileName = 0xA300;
}  // namespace tds

// Throws common::SourceError for what the format cannot hold (sizes, indices).
std::vector<std::uint8_t> WriteTds(const TdsScene& scene);

}  // namespace modelkit
