/*
 * Writes a scene as a tree of 3DS chunks: materials first, then objects, all inside the editor
 * chunk. The nesting in the file follows the C++ scopes, since a chunk stays open until its Chunk
 * variable is destroyed. Where a block ends therefore decides which chunk the following bytes
 * belong to.
 */
#include "modelkit/tds_writer.h"

#include "common/byte_sink.h"

namespace modelkit {
namespace {

// Opens a chunk on construction and fills in its length (header included)
// when the scope ends, so nested chunks cannot get their sizes wrong.
class Chunk {
public:
    // The length is unknown yet, so four zero bytes hold its place.
    Chunk(common::ByteSink& out, std::uint16_t id) : out_(out), start_(out.size()) {
        out_.u16(id);
        out_.u32(0);
    }
    // Skips the two id bytes to reach the length field. The version chunk, for example, gets 2 + 4
    // + 4 = 10.
    ~Chunk() { out_.patchU32(start_ + 2, static_cast<std::uint32_t>(out_.size() - start_)); }
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;

private:
    common::ByteSink& out_;
    std::size_t start_;
};

// Vertex and face counts are stored in 16 bits, so larger ones would be cut off without these
// checks.
void CheckObject(const TdsObject& object) {
    if (object.vertices.size() > 0xFFFF)
        throw common::SourceError("object '" + object.name + "': more than 65535 vertices");
    if (object.faces.size() > 0xFFFF) throw common::SourceError("object '" + object.name + "': more than 65535 faces");
    if (!object.texCoords.empty() && object.texCoords.size() != object.vertices.size())
        throw common::SourceError("object '" + object.name + "': texture coordinates do not match the vertices");
    for (const auto& face : object.faces)
        for (const auto index : face)
            if (index >= object.vertices.size())
                throw common::SourceError("object '" + object.name + "': face index out of range");
}

void WriteMaterial(common::ByteSink& out, const TdsMaterial& material) {
    Chunk chunk(out, tds::kMaterial);
    {
        // The inner block closes the name chunk before the texture map begins; without it the map
        // would be nested in the name.
        Chunk name(out, tds::kMaterialName);
        out.cString(material.name);
    }
    if (!material.textureFile.empty()) {
        // The file name chunk sits inside the map chunk; destruction in reverse order closes the
        // inner one first.
        Chunk map(out, tds::kTextureMap);
        Chunk file(out, tds::kMapFileName);
        out.cString(material.textureFile);
    }
}

void WriteObject(common::ByteSink& out, const TdsObject& object) {
    CheckObject(object);
    Chunk chunk(out, tds::kObject);
    out.cString(object.name);
    // Stays open to the end of the function, so vertices, coordinates, axes and faces all become
    // its children.
    Chunk mesh(out, tds::kTriMesh);
    {
        Chunk vertices(out, tds::kVertexList);
        out.u16(static_cast<std::uint16_t>(object.vertices.size()));
        for (const auto& v : object.vertices) {
            out.f32(v.x);
            out.f32(v.y);
            out.f32(v.z);
        }
    }
    if (!object.texCoords.empty()) {
        Chunk coords(out, tds::kTexCoords);
        out.u16(static_cast<std::uint16_t>(object.texCoords.size()));
        for (const auto& uv : object.texCoords) {
            out.f32(uv[0]);
            out.f32(uv[1]);
        }
    }
    {
        Chunk axes(out, tds::kLocalAxes);
        // Three unit axes followed by a zero origin, so the vertices are stored untransformed.
        const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        for (const float value : identity) out.f32(value);
    }
    // Has no block of its own on purpose: the material assignment below must lie inside the face
    // list.
    Chunk faces(out, tds::kFaceList);
    out.u16(static_cast<std::uint16_t>(object.faces.size()));
    for (const auto& face : object.faces) {
        out.u16(face[0]);
        out.u16(face[1]);
        out.u16(face[2]);
        out.u16(0x0007);  // all three edges visible
    }
    if (!object.material.empty()) {
        Chunk assignment(out, tds::kFaceMaterial);
        out.cString(object.material);
        out.u16(static_cast<std::uint16_t>(object.faces.size()));
        // Lists every face index, giving the whole object one material.
        for (std::size_t i = 0; i < object.faces.size(); ++i) out.u16(static_cast<std::uint16_t>(i));
    }
}

}  // namespace

std::vector<std::uint8_t> WriteTds(const TdsScene& scene) {
    common::ByteSink out;
    {
        // The enclosing block must end before take(), because the destructors still patch lengths
        // into the sink.
        Chunk main(out, tds::kMain);
        {
            Chunk version(out, tds::kVersion);
            out.u32(3);
        }
        Chunk editor(out, tds::kEditor);
        for (const auto& material : scene.materials) WriteMaterial(out, material);
        for (const auto& object : scene.objects) WriteObject(out, object);
    }
    return out.take();
}

}  // namespace modelkit
