// The material pass over the game's real libraries, at each Quality.
#include <gtest/gtest.h>

#include "unit1_game_fixture.h"

namespace krellshot {
namespace {

using gametest::CountMapEntities;
using gametest::GameTest;
using gametest::MapEntityCounts;

TEST_F(GameTest, MaterialPassLibrariesOneAndThree) {
    struct Case {
        const char* config;
        scene::TGLMinFilter minFilter;
        scene::TGLTextureFormat format;
        scene::TGLTextureCompression compression;
        scene::TGLTextureFilteringQuality filtering;
    };
    const Case cases[] = {
        {"[Main]\nQuality=1\n", scene::miLinearMipmapLinear, scene::tfRGBA, scene::tcNone, scene::tfAnisotropic},
        {"[Main]\nQuality=0\n", scene::miLinearMipmapNearest, scene::tfRGBA16, scene::tcHighSpeed, scene::tfIsotropic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        const std::string config = c.config;
        TDataModule1 module;
        StartGame(module, &config);
        ASSERT_EQ(module.GLMaterialLibrary1.Count(), 3);
        ASSERT_GT(module.GLMaterialLibrary3.Count(), 0);
        for (scene::TGLMaterialLibrary* library : {&module.GLMaterialLibrary1, &module.GLMaterialLibrary3}) {
            for (int i = 0; i < library->Count(); ++i) {
                const scene::TGLLibMaterial& m = library->Materials(i);
                SCOPED_TRACE(library->Name + " " + m.Name);
                EXPECT_EQ(m.Tag, 1);
                const scene::TGLTexture& texture = m.Material.Texture;
                EXPECT_EQ(texture.TextureMode, scene::tmReplace);
                EXPECT_EQ(texture.MinFilter, c.minFilter);
                EXPECT_EQ(texture.TextureFormat, c.format);
                EXPECT_EQ(texture.Compression, c.compression);
                EXPECT_EQ(texture.FilteringQuality, c.filtering);
                EXPECT_EQ(m.Material.FaceCulling, scene::fcCull);
            }
        }
        // Tag 1 keeps a material's own options and blending: the icons and the
        // explosion stay unlit; lightmaps keep their clamping.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(module.GLMaterialLibrary1.Materials(i).Material.MaterialOptions.moNoLighting);
        EXPECT_EQ(module.GLMaterialLibrary1.LibMaterialByName("icon_actor")->Material.BlendingMode,
                  scene::bmAlphaTest50);
        EXPECT_EQ(module.GLMaterialLibrary1.LibMaterialByName("boom")->Material.BlendingMode, scene::bmAdditive);
        EXPECT_EQ(module.GLMaterialLibrary3.Materials(0).Material.Texture.TextureWrap, scene::twNone);
    }

    // Libraries 3 and 4 are tagged before the tag is looked at: a lightmap
    // with tag 0 and options of its own still keeps them and replaces.
    Start();
    scene::TGLLibMaterial& lightmap = game.GLMaterialLibrary3.Materials(0);
    lightmap.Tag = 0;
    lightmap.Material.MaterialOptions.moNoLighting = true;
    lightmap.Material.Texture.TextureMode = scene::tmModulate;
    game.MaterialPass();
    EXPECT_EQ(lightmap.Tag, 1);
    EXPECT_TRUE(lightmap.Material.MaterialOptions.moNoLighting);
    EXPECT_EQ(lightmap.Material.Texture.TextureMode, scene::tmReplace);
}

}  // namespace
}  // namespace krellshot
