// The registered reader in the scene library: a map loaded by a free form
// becomes one BSP mesh object with texture and lightmap materials.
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
