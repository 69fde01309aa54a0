// The MD3 and 3DS readers of the mesh registry: the file readers give plain
// data, turned here into mesh objects. Texture t runs upwards from the
// bottom of the picture, so MD3's downward t is flipped.
#include <glm/geometric.hpp>

#include "scene/core/actor.h"
#include "scene/core/paths.h"
#include "scene/formats/format_error.h"
#include "scene/formats/md3.h"
#include "scene/formats/mesh3ds.h"

namespace scene {

namespace {

// Turns each surface into one mesh object with a single face group, its frames passing through
// morph targets on the way to the mesh's own vertices.
class Md3VectorFile : public TVectorFile {
public:
    using TVectorFile::TVectorFile;

    void LoadFromStream(TStream& stream) override {
        const formats::Md3Model model = formats::ParseMd3(stream.Bytes(), stream.FileName());
        // Only an actor keeps the frames. For another owner just the first is read, copied into
        // the mesh as its fixed shape, and the morph targets are cleared again.
        const bool keepFrames = dynamic_cast<TGLActor*>(&Owner()) != nullptr;
        for (const formats::Md3Surface& surface : model.surfaces) {
            TMeshObject& mesh = Owner().MeshObjects.Add();
            mesh.Name = surface.name;
            mesh.Mode = momFaceGroups;
            const auto vertexCount = static_cast<std::size_t>(surface.vertexCount);
            mesh.TexCoords.reserve(vertexCount);
            for (const glm::vec2& st : surface.texCoords) mesh.TexCoords.emplace_back(st.x, 1.0f - st.y);
            // The minimum also covers a surface with no frames: no target is made and the vertices
            // stay empty.
            const int frames = keepFrames ? surface.frameCount : std::min(surface.frameCount, 1);
            for (int f = 0; f < frames; ++f) {
                TMeshMorphTarget target;
                // A surface may have more frames than the model's frame list has entries; the
                // extra ones get an empty name.
                target.Name =
                    f < static_cast<int>(model.frames.size()) ? model.frames[static_cast<std::size_t>(f)].name : "";
                target.Vertices.reserve(vertexCount);
                target.Normals.reserve(vertexCount);
                for (int v = 0; v < surface.vertexCount; ++v) {
                    target.Vertices.push_back(surface.vertex(f, v).position);
                    target.Normals.push_back(surface.vertex(f, v).normal);
                }
                mesh.MorphTargets.push_back(std::move(target));
            }
            if (!mesh.MorphTargets.empty()) {
                // Gives the mesh the pose of frame 0, so its vertices are filled even before an
                // animation picks a frame.
                mesh.Vertices = mesh.MorphTargets[0].Vertices;
                mesh.Normals = mesh.MorphTargets[0].Normals;
            }
            if (!keepFrames) mesh.MorphTargets.clear();
            auto& group = mesh.AddFaceGroup();
            // Further shaders of the surface are ignored, and without one the group's material
            // name is left alone.
            if (!surface.shaders.empty()) group.MaterialName = surface.shaders[0].name;
            group.VertexIndices.reserve(surface.triangles.size() * 3);
            for (const auto& triangle : surface.triangles)
                for (std::uint32_t index : triangle) group.VertexIndices.push_back(static_cast<std::int32_t>(index));
        }
    }
};

class Mesh3dsVectorFile : public TVectorFile {
public:
    using TVectorFile::TVectorFile;

    // Geometry is added in any case; materials need both the owner's flag and a library to put
    // them in.
    void LoadFromStream(TStream& stream) override {
        const formats::Model3ds model = formats::Parse3ds(stream.Bytes(), stream.FileName());
        for (const formats::Object3ds& object : model.objects) AddObject(object);
        if (Owner().UseMeshMaterials && Owner().MaterialLibrary) AddMaterials(model, FileFolder(stream.FileName()));
    }

private:
    void AddObject(const formats::Object3ds& object) {
        TMeshObject& mesh = Owner().MeshObjects.Add();
        mesh.Name = object.name;
        mesh.Mode = momFaceGroups;
        mesh.Vertices = object.vertices;
        mesh.TexCoords = object.texCoords;  // 3DS v already runs upwards
        // Smooth normals: the area-weighted face normals around each vertex.
        mesh.Normals.assign(object.vertices.size(), glm::vec3(0.0f));
        for (const formats::Face3ds& face : object.faces) {
            // Face indices must lie within the vertex list, as they are used directly here and
            // when summing the normals.
            const glm::vec3& a = object.vertices[face.indices[0]];
            const glm::vec3& b = object.vertices[face.indices[1]];
            const glm::vec3& c = object.vertices[face.indices[2]];
            // Left unnormalised because its length is twice the triangle's area, which gives the
            // weighting: (0, 0, 0), (2, 0, 0), (0, 1, 0) has area 1 and adds (0, 0, 2).
            const glm::vec3 n = glm::cross(b - a, c - a);
            for (auto index : face.indices) mesh.Normals[index] += n;
        }
        for (glm::vec3& n : mesh.Normals) {
            const float length = glm::length(n);
            // A vertex used by no face, or whose face normals cancel out, has a sum of zero and
            // gets a fixed normal instead of a division by zero.
            n = length > 1e-12f ? n / length : glm::vec3(0, 0, 1);
        }
        // Marks faces that some material lists. Those left over are gathered below in one group
        // without a material name, so they are not lost.
        std::vector<bool> grouped(object.faces.size(), false);
        for (const formats::FaceMaterial3ds& faceMaterial : object.faceMaterials) {
            auto& group = mesh.AddFaceGroup();
            group.MaterialName = faceMaterial.materialName;
            for (auto faceIndex : faceMaterial.faces) {
                grouped[faceIndex] = true;
                for (auto index : object.faces[faceIndex].indices) group.VertexIndices.push_back(index);
            }
        }
        TFGVertexIndexList* rest = nullptr;
        for (std::size_t f = 0; f < object.faces.size(); ++f) {
            if (grouped[f]) continue;
            // Made at the first leftover face, so a fully covered object gets no empty group. No
            // other group is added while the pointer is in use.
            if (!rest) rest = &mesh.AddFaceGroup();
            for (auto index : object.faces[f].indices) rest->VertexIndices.push_back(index);
        }
    }

    void AddMaterials(const formats::Model3ds& model, const std::string& folder) {
        TGLMaterialLibrary& library = *Owner().MaterialLibrary;
        for (const formats::Material3ds& material : model.materials) {
            // A name already in the library wins, which lets a caller supply its own material
            // beforehand and keeps the first of two equal names. Materials without a texture are
            // not added.
            if (material.textureFile.empty() || library.LibMaterialByName(material.name)) continue;
            const std::string beside = folder + NativePath(material.textureFile);
            try {
                // The picture beside the model is preferred; failing that, the name is passed on
                // as the model stores it. The try encloses a single material, so one failure does
                // not stop those after it.
                library.AddTextureMaterial(material.name, FileExists(beside) ? beside : material.textureFile);
            } catch (const formats::FormatError&) {
                // A picture the model names but that is not there: drawn untextured.
            }
        }
    }
};

}  // namespace

// The reader classes are local to this file, so other code creates them through these two
// functions.
std::unique_ptr<TVectorFile> CreateMd3VectorFile(TGLBaseMesh& owner) { return std::make_unique<Md3VectorFile>(owner); }
std::unique_ptr<TVectorFile> Create3dsVectorFile(TGLBaseMesh& owner) {
    return std::make_unique<Mesh3dsVectorFile>(owner);
}

}  // namespace scene
