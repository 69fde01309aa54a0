#pragma once
// 3DS static meshes: named triangle-mesh objects and materials.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace scene::formats {

struct Face3ds {
    std::array<std::uint16_t, 3> indices{};  // each below the object's vertex count
    std::uint16_t flags = 0;
};

// Faces drawn with one material; face numbers are below the face count.
struct FaceMaterial3ds {
    std::string materialName;
    std::vector<std::uint16_t> faces;
};

struct Object3ds {
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<Face3ds> faces;
    std::vector<FaceMaterial3ds> faceMaterials;
    // Either empty or exactly one per vertex.
    std::vector<glm::vec2> texCoords;
    bool hasLocalAxes = false;
    // x axis, y axis, z axis, origin
    std::array<glm::vec3, 4> localAxes{glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), glm::vec3(0, 0, 0)};
};

struct Material3ds {
    std::string name;
    std::string textureFile;  // empty when the material has no texture map
};

struct Model3ds {
    std::uint32_t version = 0;       // 0 when the file has no version chunk
    std::vector<Object3ds> objects;  // only named objects that hold a triangle mesh
    std::vector<Material3ds> materials;
};

// Throws FormatError on any damage; unknown chunks are skipped by length.
Model3ds Parse3ds(std::span<const std::uint8_t> bytes, const std::string& fileName);
// A missing file throws MissingFileError with File not found: "path".
Model3ds Load3ds(const std::string& path);

}  // namespace scene::formats
