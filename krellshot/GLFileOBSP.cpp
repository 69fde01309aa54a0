/*
 * Loads OBSP maps into the scene. RegisterOBSPVectorFile ties the file type to a loader bound to
 * one base mesh; LoadFromStream then describes that mesh and the current settings to
 * BuildOBSPMesh, which returns a plain result. Only a result marked as loaded goes on to
 * ApplyOBSPLoadResult, which adds texture materials, lightmaps and the mesh object to the owner.
 * Nothing is added to the owner before that, so a stream that is no map, or a damaged one, leaves
 * its libraries and mesh list as they were.
 */
#include "GLFileOBSP.h"

#include <sstream>

#include "GLFileOBSPBuild.h"
#include "scene/core/material.h"
#include "scene/core/paths.h"
#include "scene/formats/format_error.h"

namespace krellshot {

// Read at the start of each load, so a change affects later loads and not maps already in the
// scene.
bool LoadMapMaterials = true;
float LightmapBrightness = 1.0f;
float LightmapGamma = 1.5f;

namespace {

// Empty entries are dropped: "a;;b;" gives "a" and "b".
std::vector<std::string> SplitTexturePaths(const std::string& paths) {
    std::vector<std::string> result;
    std::stringstream stream(paths);
    for (std::string path; std::getline(stream, path, ';');) {
        if (!path.empty()) result.push_back(path);
    }
    return result;
}

// The lightmap bitmap (blue-green-red, top row first) as the scene's RGBA
// picture; the picture's bottom row is texture t = 0, the first stored row.
scene::formats::Image LightmapImage(const std::vector<std::uint8_t>& bitmap) {
    // Rows keep their order, and only red and blue change places. Texel 1 takes bitmap bytes 3, 4,
    // 5 and writes them to 4 to 7 as byte 5, byte 4, byte 3, 255. The bitmap must hold three bytes
    // for every texel.
    scene::formats::Image image;
    image.width = kLightmapSide;
    image.height = kLightmapSide;
    image.pixels.resize(std::size_t(kLightmapSide) * kLightmapSide * 4);
    for (std::size_t i = 0, texels = std::size_t(kLightmapSide) * kLightmapSide; i < texels; ++i) {
        image.pixels[4 * i + 0] = bitmap[3 * i + 2];
        image.pixels[4 * i + 1] = bitmap[3 * i + 1];
        image.pixels[4 * i + 2] = bitmap[3 * i + 0];
        image.pixels[4 * i + 3] = 255;
    }
    return image;
}

void FillMeshObject(const TOBSPMeshData& data, scene::TBSPMeshObject& mesh) {
    mesh.Mode = scene::momFaceGroups;
    mesh.Vertices.reserve(data.positions.size());
    mesh.Normals.reserve(data.positions.size());
    mesh.TexCoords.reserve(data.positions.size());
    mesh.Colors.reserve(data.positions.size());
    for (const auto& p : data.positions) mesh.Vertices.emplace_back(p[0], p[1], p[2]);
    for (const auto& n : data.normals) mesh.Normals.emplace_back(n[0], n[1], n[2]);
    for (const auto& t : data.textureCoords) mesh.TexCoords.emplace_back(t[0], t[1]);
    for (const auto& t : data.lightmapCoords) mesh.LightMapTexCoords.emplace_back(t[0], t[1]);
    for (const auto& c : data.colours) mesh.Colors.emplace_back(c[0], c[1], c[2], c[3]);
    // Child numbers are copied unchanged, so there must be one node for every group, in the same
    // order, for them to keep naming the right nodes.
    for (const TBSPNodeGroup& group : data.groups) {
        scene::TFGBSPNode& node = mesh.AddNode();
        node.SplitPlane = {group.splitPlane[0], group.splitPlane[1], group.splitPlane[2], group.splitPlane[3]};
        node.PositiveSubNodeIndex = group.positiveChild;
        node.NegativeSubNodeIndex = group.negativeChild;
        node.MaterialName = group.materialName;
        node.LightMapIndex = group.lightmapIndex;
        node.Mode = scene::fgmmTriangles;
        node.VertexIndices = group.vertexIndices;
    }
    // Called last, once all vertex arrays and nodes are in place.
    mesh.GeometryChanged();
}

}  // namespace

// Either library may be absent; its materials are then left out, while the mesh is added
// regardless.
void ApplyOBSPLoadResult(const TOBSPLoadResult& result, scene::TGLBaseMesh& owner) {
    if (owner.MaterialLibrary) {
        for (const TOBSPTextureMaterial& texture : result.textureMaterials) {
            // A material already in the library under that name is kept, so one the program set up
            // beforehand is not replaced. Lightmaps below have no such check, and each is added.
            if (owner.MaterialLibrary->LibMaterialByName(texture.name)) continue;
            owner.MaterialLibrary->AddTextureMaterial(texture.name, texture.pictureFile);
        }
    }
    if (owner.LightmapLibrary) {
        for (const TOBSPLightmapMaterial& lightmap : result.lightmapMaterials) {
            scene::TGLLibMaterial& material =
                owner.LightmapLibrary->AddTextureMaterial(lightmap.name, LightmapImage(lightmap.bitmap));
            material.Material.Texture.MinFilter = scene::miLinear;
            material.Material.Texture.TextureWrap = scene::twNone;
            // The picture's alpha is 255 throughout, so a format without alpha loses nothing.
            material.Material.Texture.TextureFormat = scene::tfRGB;
        }
    }
    FillMeshObject(result.mesh, owner.MeshObjects.Add<scene::TBSPMeshObject>());
}

void TGLOBSPVectorFile::LoadFromStream(scene::TStream& stream) {
    scene::TGLBaseMesh& owner = Owner();
    const auto bytes = stream.Bytes();
    // The builder reads a standard stream, so all the bytes are copied into one and it is moved to
    // the scene stream's position; a map need not start at byte 0.
    std::istringstream input(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    input.seekg(static_cast<std::streamoff>(stream.Position()));

    TOBSPLoadTarget target;
    target.hasMaterialLibrary = owner.MaterialLibrary != nullptr;
    target.hasLightmapLibrary = owner.LightmapLibrary != nullptr;
    if (owner.MaterialLibrary) {
        scene::TGLMaterialLibrary* library = owner.MaterialLibrary;
        // Captures the library pointer by value; the target lives only for this call, while the
        // owner still refers to the library.
        target.materialExists = [library](const std::string& name) {
            return library->LibMaterialByName(name) != nullptr;
        };
        target.texturePaths = SplitTexturePaths(scene::NativePath(library->TexturePaths));
    }
    target.fileExists = [](const std::string& name) { return scene::FileExists(scene::NativePath(name)); };

    TOBSPReaderSettings settings;
    settings.LoadMapMaterials = LoadMapMaterials;
    settings.LightmapBrightness = LightmapBrightness;
    settings.LightmapGamma = LightmapGamma;
    const TOBSPLoadResult result = BuildOBSPMesh(input, settings, target);
    // A stream that is not a map returns quietly, while a damaged map throws with the file name
    // and the builder's reason.
    switch (result.outcome) {
        case TOBSPLoadOutcome::notAMap: return;  // not an OBSP map: nothing is loaded
        case TOBSPLoadOutcome::rejected:
            throw scene::formats::FormatError("Damaged OBSP map \"" + stream.FileName() + "\": " + result.error);
        case TOBSPLoadOutcome::loaded: ApplyOBSPLoadResult(result, owner); return;
    }
}

void RegisterOBSPVectorFile() {
    // Makes a new loader for the mesh it is given. The explicit base pointer fixes the lambda's
    // return type, which would otherwise be a pointer to the derived class.
    scene::RegisterVectorFileFormat("obsp", "OpenBSP files", [](scene::TGLBaseMesh& owner) {
        return std::unique_ptr<scene::TVectorFile>(std::make_unique<TGLOBSPVectorFile>(owner));
    });
}

}  // namespace krellshot
