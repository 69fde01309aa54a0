/*
 * Checks how a material library finds pictures, names its entries and hands them to objects. Small
 * TGA files are written below the test folder first, then a library is pointed at them through
 * TexturePaths and asked to resolve or load them. Other tests work in memory alone and cover name
 * clashes, the fallback to an object's own material, and pictures shared between copies. Each test
 * builds its own library, so only the written files outlive a test.
 */
#include <gtest/gtest.h>

#include "scene/core/material.h"
#include "scene/core/objects.h"
#include "scene/formats/format_error.h"
#include "test_files.h"

namespace scene {
namespace {

using namespace scene::testing;

TEST(MaterialLibrary, TexturePathsAreSearchedInOrder) {
    WriteFile("paths/first/other.tga", MakeTga(1, 1, {0, 0, 0, 255}));
    WriteFile("paths/second/wall.tga", MakeTga(1, 1, {0, 0, 0, 255}));
    // both.tga lies in both folders, so the result shows which one is searched first; wall.tga
    // lies only in the second and shows that the search goes on after a miss.
    WriteFile("paths/first/both.tga", MakeTga(1, 1, {0, 0, 0, 255}));
    WriteFile("paths/second/both.tga", MakeTga(1, 1, {0, 0, 0, 255}));
    TGLMaterialLibrary library;
    // The entries are separated by ";" and differ on purpose: the second uses "\" and ends in a
    // separator. Both must still join to the file name with a single "/".
    library.TexturePaths = TestFolder() + "paths/first;" + TestFolder() + "paths\\second\\";
    EXPECT_EQ(library.ResolveTextureFile("wall.tga"), TestFolder() + "paths/second/wall.tga");
    EXPECT_EQ(library.ResolveTextureFile("both.tga"), TestFolder() + "paths/first/both.tga");
    EXPECT_EQ(library.ResolveTextureFile("sub\\none.tga"), "sub/none.tga");  // unchanged, separators mapped
    const std::string absolute = TestFolder() + "paths/second/wall.tga";
    EXPECT_EQ(library.ResolveTextureFile(absolute), absolute);
}

TEST(MaterialLibrary, TextureMaterialLoadsItsPictureAtOnce) {
    WriteFile("lib/textures/boom.tga", MakeTga(4, 2, {10, 20, 30, 255}));
    TGLMaterialLibrary library;
    library.TexturePaths = TestFolder() + "lib/textures";
    TGLLibMaterial& boom = library.AddTextureMaterial("boom", "boom.tga");
    EXPECT_FALSE(boom.Material.Texture.Disabled);
    EXPECT_EQ(boom.Material.Texture.TextureMode, tmModulate);
    ASSERT_TRUE(boom.Material.Texture.HasImage());
    EXPECT_EQ(boom.Material.Texture.GetImage()->width, 4);
    EXPECT_EQ(boom.Material.Texture.GetImage()->pixels[1], 20);
}

// The message is compared as well as the type, hence try and catch; FAIL is reached only if
// nothing was thrown. The count afterwards shows that a failed load leaves no empty entry behind.
TEST(MaterialLibrary, MissingPictureRaisesAndAddsNothing) {
    TGLMaterialLibrary library;
    try {
        library.AddTextureMaterial("TumbrixM", "Textures/TumbrixM.jpg");
        FAIL();
    } catch (const formats::MissingFileError& error) {
        EXPECT_STREQ(error.what(), "Could not open file: Textures/TumbrixM.jpg");
    }
    EXPECT_EQ(library.Count(), 0);
}

TEST(MaterialLibrary, TakenNamesBecomeUniqueAndLookupFindsTheFirst) {
    TGLMaterialLibrary library;
    TGLLibMaterial& first = library.Add("plasma_flash");
    first.Tag = 1;
    // Adding must not move earlier entries: first is still compared by address after this call,
    // and second is read again after a third add.
    TGLLibMaterial& second = library.Add("plasma_flash");
    EXPECT_NE(second.Name, "plasma_flash");
    EXPECT_EQ(library.LibMaterialByName("PLASMA_FLASH"), &first);
    EXPECT_EQ(library.LibMaterialByName(second.Name), &second);
    EXPECT_EQ(library.LibMaterialByName("nothing"), nullptr);
    // The third entry has to avoid both taken names, so a single fixed suffix would not do.
    EXPECT_NE(library.Add("plasma_flash").Name, second.Name);
}

TEST(MaterialLibrary, ObjectsUseTheirLibraryMaterialWhenItExists) {
    TGLMaterialLibrary library;
    TGLLibMaterial& lib = library.Add("icon_gun");
    lib.Material.BlendingMode = bmAlphaTest50;
    TGLSprite sprite;
    sprite.Material.BlendingMode = bmAdditive;
    sprite.Material.MaterialLibrary = &library;
    sprite.Material.LibMaterialName = "rocketl_flash";  // not added yet
    // Comparing addresses proves that the sprite's own material comes back while the name is
    // unknown to the library. Once the name matches, the library's blending mode wins over the
    // sprite's additive one.
    EXPECT_EQ(&EffectiveMaterial(sprite.Material), &sprite.Material);
    sprite.Material.LibMaterialName = "icon_gun";
    EXPECT_EQ(EffectiveMaterial(sprite.Material).BlendingMode, bmAlphaTest50);
}

TEST(MaterialLibrary, PictureFromMemoryAndSharedCopies) {
    TGLMaterialLibrary library;
    Image picture;
    picture.width = 1;
    picture.height = 1;
    picture.pixels = {1, 2, 3, 4};
    TGLLibMaterial& lightmap = library.AddTextureMaterial("0", picture);
    TGLMaterial copy;
    copy.Assign(lightmap.Material);
    // Assign shares the picture, so both textures point to the same image, yet each keeps a serial
    // of its own.
    EXPECT_EQ(copy.Texture.GetImage(), lightmap.Material.Texture.GetImage());
    EXPECT_NE(copy.Texture.Serial(), lightmap.Material.Texture.Serial());
}

}  // namespace
}  // namespace scene
