#pragma once
// Plain data the OBSP reader produces: one BSP mesh object (vertex arrays and
// node face groups) plus the texture and lightmap materials to create. The
// scene adapter copies this into the scene library's own objects.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace krellshot {

// Reader settings; the game keeps the defaults.
struct TOBSPReaderSettings {
    bool LoadMapMaterials = true;     // false: no materials, no lightmap coordinates
    float LightmapBrightness = 1.0f;  // applied to lightmap bytes when not 1
    float LightmapGamma = 1.5f;       // applied to lightmap bytes when not 1
};

// One entry of the mesh object's face-group list.
struct TBSPNodeGroup {
    std::array<float, 4> splitPlane{};  // a x + b y + c z + d >= 0 is the positive side
    std::int32_t positiveChild = 0;     // group index, 0 = none
    std::int32_t negativeChild = 0;
    std::string materialName;                 // empty = none
    std::int32_t lightmapIndex = -1;          // position in the lightmap library, -1 = none
    std::vector<std::int32_t> vertexIndices;  // triangles, three per triangle
};

struct TOBSPMeshData {
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> normals;
    std::vector<std::array<float, 3>> textureCoords;   // (s, 1 - t, 0)
    std::vector<std::array<float, 2>> lightmapCoords;  // (s, t) as stored
    std::vector<std::array<float, 4>> colours;         // RGBA
    std::vector<TBSPNodeGroup> groups;                 // drawn back to front by the BSP mesh object
};

struct TOBSPTextureMaterial {
    std::string name;         // the texture name exactly as in the map
    std::string pictureFile;  // empty: a material without a picture
};

struct TOBSPLightmapMaterial {
    std::string name;                  // "0", "1", ...
    std::vector<std::uint8_t> bitmap;  // 256 x 256 blue-green-red texels, top row first
};

using TFileExists = std::function<bool(const std::string&)>;

// What the owning mesh offers the reader.
struct TOBSPLoadTarget {
    bool hasMaterialLibrary = true;
    bool hasLightmapLibrary = true;
    std::function<bool(const std::string&)> materialExists;  // names already in the material library
    std::vector<std::string> texturePaths;                   // the material library's texture paths
    TFileExists fileExists;
};

enum class TOBSPLoadOutcome { loaded, notAMap, rejected };

struct TOBSPLoadResult {
    TOBSPLoadOutcome outcome = TOBSPLoadOutcome::notAMap;
    std::string error;  // why a map was rejected
    TOBSPMeshData mesh;
    std::vector<TOBSPTextureMaterial> textureMaterials;  // only names new to the library
    std::vector<TOBSPLightmapMaterial> lightmapMaterials;
};

}  // namespace krellshot
