#pragma once
// MD3 animated meshes with tags, and the tag table on its own.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace scene::formats {

struct Md3Frame {
    glm::vec3 minBounds{0.0f};
    glm::vec3 maxBounds{0.0f};
    glm::vec3 localOrigin{0.0f};
    float radius = 0.0f;
    std::string name;
};

struct Md3Tag {
    std::string name;  // as stored, NUL padding removed
    glm::vec3 origin{0.0f};
    // forward, left, up
    std::array<glm::vec3, 3> axis{glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
};

// Tags stored frame after frame: tags[frame * tagCount + i].
struct Md3TagTable {
    int frameCount = 0;
    int tagCount = 0;
    std::vector<Md3Tag> tags;

    // The tag of that name in that frame, or nullptr when the table has no
    // such tag or the frame is outside the table. Names are compared with
    // surrounding spaces trimmed and without regard to case.
    const Md3Tag* find(std::string_view name, int frame) const;
};

struct Md3Shader {
    std::string name;
    std::int32_t index = 0;
};

struct Md3Vertex {
    glm::vec3 position{0.0f};  // already scaled from 1/64 units
    glm::vec3 normal{0.0f, 0.0f, 1.0f};
};

struct Md3Surface {
    std::string name;
    std::int32_t flags = 0;
    int frameCount = 0;
    int vertexCount = 0;
    std::vector<Md3Shader> shaders;
    // Every index is checked to be below vertexCount.
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::vector<glm::vec2> texCoords;  // vertexCount entries
    std::vector<Md3Vertex> vertices;   // frameCount * vertexCount, frame after frame

    const Md3Vertex& vertex(int frame, int index) const {
        return vertices[static_cast<std::size_t>(frame) * static_cast<std::size_t>(vertexCount) +
                        static_cast<std::size_t>(index)];
    }
};

struct Md3Model {
    std::string name;
    std::int32_t version = 0;
    std::int32_t flags = 0;
    std::int32_t skinCount = 0;
    std::vector<Md3Frame> frames;
    Md3TagTable tagTable;  // frameCount equals frames.size()
    // Each surface has exactly frames.size() frames.
    std::vector<Md3Surface> surfaces;
};

// Decodes a stored normal: lat = high byte, lng = low byte, both × 2π/255.
glm::vec3 DecodeMd3Normal(std::uint16_t packed);

// Parse from bytes in memory; fileName is only used in error messages.
// Throws FormatError on any damage.
Md3Model ParseMd3(std::span<const std::uint8_t> bytes, const std::string& fileName);
Md3TagTable ParseMd3Tags(std::span<const std::uint8_t> bytes, const std::string& fileName);

// Read a file. A missing file throws MissingFileError with
// File not found: "path".
Md3Model LoadMd3(const std::string& path);
Md3TagTable LoadMd3Tags(const std::string& path);

}  // namespace scene::formats
