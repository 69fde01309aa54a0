// The registered reader in the scene library: a map loaded by a free form
// becomes one BSP mesh object with texture and lightmap materials, drawn in
// the order of the BSP mesh object's walk.
#include <gtest/gtest.h>

#include <filesystem>

#include "GLFileOBSP.h"
#include "common/file_bytes.h"
#include "obsp_test_maps.h"
#include "scene/core/material.h"
#include "scene/formats/format_error.h"

namespace krellshot {
namespace {

std::string WriteMapFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const auto path = std::filesystem::temp_directory_path() / name;
    EXPECT_TRUE(common::WriteFileBytes(path.string(), bytes));
    return path.string();
}

// Runs a test inside a fresh folder, where map textures are looked up.
class ScopedFolder {
public:
    explicit ScopedFolder(const std::string& name)
        : previous_(std::filesystem::current_path()), folder_(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
    }
    ~ScopedFolder() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ScopedFolder(const ScopedFolder&) = delete;
    ScopedFolder& operator=(const ScopedFolder&) = delete;

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

// A 2 x 1 uncompressed true-colour TGA: a red and a blue pixel.
std::vector<std::uint8_t> TinyTga() {
    std::vector<std::uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0};
    for (const std::uint8_t b : {0, 0, 255, 255, 0, 0}) bytes.push_back(b);  // blue-green-red
    return bytes;
}

struct Owner {
    scene::TGLMaterialLibrary textures;
    scene::TGLMaterialLibrary lightmaps;
    scene::TGLFreeForm map;
    Owner() {
        textures.TexturePaths = "textures";
        map.MaterialLibrary = &textures;
        map.LightmapLibrary = &lightmaps;
    }
};

TEST(OBSPSceneReader, RegisteredForObsp) {
    RegisterOBSPVectorFile();
    EXPECT_NE(scene::FindVectorFileFormat("obsp"), nullptr);
}

TEST(OBSPSceneReader, LoadsOneBspMeshWithMaterials) {
    RegisterOBSPVectorFile();
    TOBSPMap source = testing::MakeSampleMap();
    source.LightmapData[0] = 128;  // red of row 0's first texel
    source.LightmapData[2] = 16;   // its blue
    Owner owner;
    owner.map.LoadFromFile(WriteMapFile("obsp_scene_sample.obsp", testing::EncodeMap(source)));

    ASSERT_EQ(owner.map.MeshObjects.Count(), 1);
    auto* mesh = dynamic_cast<scene::TBSPMeshObject*>(&owner.map.MeshObjects[0]);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Vertices.size(), 12u);
    EXPECT_EQ(mesh->LightMapTexCoords.size(), 12u);
    ASSERT_EQ(mesh->FaceGroups.size(), 4u);  // node, two leaves, one chained face
    EXPECT_EQ(mesh->Node(0)->PositiveSubNodeIndex, 1);
    EXPECT_EQ(mesh->Node(1)->MaterialName, "textures/base/floor");
    EXPECT_EQ(mesh->Node(1)->LightMapIndex, 0);
    EXPECT_EQ(mesh->TriangleCount(), 6);

    EXPECT_EQ(owner.textures.Count(), 2);
    EXPECT_EQ(owner.textures.Materials(1).Name, "textures/base/wall");
    EXPECT_FALSE(owner.textures.Materials(1).Material.Texture.HasImage());  // no picture found: no error
    ASSERT_EQ(owner.lightmaps.Count(), 1);
    const auto& lightmap = owner.lightmaps.Materials(0);
    EXPECT_EQ(lightmap.Name, "0");
    EXPECT_EQ(lightmap.Material.Texture.MinFilter, scene::miLinear);
    EXPECT_EQ(lightmap.Material.Texture.TextureWrap, scene::twNone);
    EXPECT_EQ(lightmap.Material.Texture.TextureFormat, scene::tfRGB);
    const auto* image = lightmap.Material.Texture.GetImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, 256);
    // Row 0 of the lightmap is the picture's bottom row, gamma-corrected, still RGB.
    const std::size_t bottomLeft = std::size_t(255) * 256 * 4;
    EXPECT_EQ(image->pixels[bottomLeft + 0], 161);
    EXPECT_EQ(image->pixels[bottomLeft + 2], 40);
}

TEST(OBSPSceneReader, MissingTexturesNamedWithAPointAreNoError) {
    RegisterOBSPVectorFile();
    ScopedFolder folder("obsp_scene_textures");
    std::filesystem::create_directories("textures");
    ASSERT_TRUE(common::WriteFileBytes("textures/found.tga", TinyTga()));
    TOBSPMap source = testing::MakeSampleMap();
    source.TextureNames = {"sky.tga", "textures/v1.2/wall", "found.tga"};
    source.Faces[1].texture = 2;
    ASSERT_TRUE(common::WriteFileBytes("map.obsp", testing::EncodeMap(source)));

    Owner owner;
    ASSERT_NO_THROW(owner.map.LoadFromFile("map.obsp"));
    ASSERT_EQ(owner.map.MeshObjects.Count(), 1);
    ASSERT_EQ(owner.textures.Count(), 3);
    for (const char* missing : {"sky.tga", "textures/v1.2/wall"}) {
        const scene::TGLLibMaterial* material = owner.textures.LibMaterialByName(missing);
        ASSERT_NE(material, nullptr) << missing;
        EXPECT_FALSE(material->Material.Texture.HasImage()) << missing;
        EXPECT_FALSE(material->Material.Texture.Disabled) << missing;
    }
    const scene::TGLLibMaterial* found = owner.textures.LibMaterialByName("found.tga");
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(found->Material.Texture.HasImage());
    EXPECT_EQ(found->Material.Texture.GetImage()->width, 2);
    auto& mesh = dynamic_cast<scene::TBSPMeshObject&>(owner.map.MeshObjects[0]);
    EXPECT_EQ(mesh.Node(1)->MaterialName, "sky.tga");
}

// Material names of the groups in the order the renderer draws them for a
// camera at a world position: the BSP mesh object's walk from the eye in the
// mesh's own coordinates.
std::vector<std::string> DrawnMaterials(const scene::TGLFreeForm& map, const scene::TAffineVector& camera) {
    const auto& mesh = dynamic_cast<const scene::TBSPMeshObject&>(map.MeshObjects[0]);
    std::vector<std::string> names;
    for (const int group : mesh.BackToFrontOrder(map.AbsoluteToLocal(camera))) {
        names.push_back(mesh.FaceGroups[static_cast<std::size_t>(group)]->MaterialName);
    }
    return names;
}

TEST(OBSPSceneReader, DrawOrderFarSideFirst) {
    RegisterOBSPVectorFile();
    // The root splits the map on a >= 0; leaf 0 on the positive side holds the
    // faces "near1" and "near2" (chained), leaf 1 on the negative side "far".
    TOBSPMap source = testing::MakeSampleMap();
    source.TextureNames = {"near1", "far", "near2"};
    source.Faces[0].texture = 0;
    source.Faces[1].texture = 2;
    source.Faces[2].texture = 1;
    Owner owner;
    owner.map.Direction = {0, 1, 0};  // as in the game: map (a, b, c) lies at world (b, c, a)
    owner.map.Up = {1, 0, 0};
    owner.map.LoadFromFile(WriteMapFile("obsp_scene_order.obsp", testing::EncodeMap(source)));
    ASSERT_EQ(owner.map.MeshObjects.Count(), 1);
    using Names = std::vector<std::string>;
    // World z is the map's a axis.
    EXPECT_EQ(DrawnMaterials(owner.map, {0, 0, 5}), (Names{"far", "near1", "near2"}));
    EXPECT_EQ(DrawnMaterials(owner.map, {0, 0, -5}), (Names{"near1", "near2", "far"}));
    EXPECT_EQ(DrawnMaterials(owner.map, {5, 5, -0.5f}), (Names{"near1", "near2", "far"}));

    // A leaf named by both of the root's slots is drawn once (leaf 1 is no
    // longer in the tree and is not drawn at all).
    source.Nodes[0].negativeChild = -1;
    Owner shared;
    shared.map.LoadFromFile(WriteMapFile("obsp_scene_shared.obsp", testing::EncodeMap(source)));
    ASSERT_EQ(shared.map.MeshObjects.Count(), 1);
    EXPECT_EQ(DrawnMaterials(shared.map, {5, 0, 0}), (Names{"near1", "near2"}));
    EXPECT_EQ(DrawnMaterials(shared.map, {-5, 0, 0}), (Names{"near1", "near2"}));
}

TEST(OBSPSceneReader, ForeignAndDamagedMapsAddNothing) {
    RegisterOBSPVectorFile();
    auto foreign = testing::EncodeMap(testing::MakeSampleMap());
    foreign[3] = 'Q';
    Owner owner;
    owner.map.LoadFromFile(WriteMapFile("obsp_scene_foreign.obsp", foreign));
    EXPECT_EQ(owner.map.MeshObjects.Count(), 0);
    EXPECT_EQ(owner.textures.Count(), 0);

    TOBSPMap damaged = testing::MakeSampleMap();
    damaged.Nodes[0].positiveChild = 5;
    const std::string path = WriteMapFile("obsp_scene_damaged.obsp", testing::EncodeMap(damaged));
    try {
        owner.map.LoadFromFile(path);
        FAIL() << "a child outside the tree must stop the load";
    } catch (const scene::formats::FormatError& error) {
        EXPECT_NE(std::string(error.what()).find("obsp_scene_damaged.obsp"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("positive child 5"), std::string::npos) << error.what();
    }
    EXPECT_EQ(owner.map.MeshObjects.Count(), 0);
    EXPECT_EQ(owner.lightmaps.Count(), 0);
}

}  // namespace
}  // namespace krellshot
