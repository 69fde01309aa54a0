// The lights and timers with the game's real map: each Lighting and Shadows
// setting, the light selection and the frame-rate text.
#include <gtest/gtest.h>

#include "unit1_game_fixture.h"

namespace krellshot {
namespace {

using gametest::CountMapEntities;
using gametest::GameTest;
using gametest::MapEntityCounts;

// Every Lighting and Shadows setting: what start-up keeps, and which lights
// the light timer lights. With map lights the player at the start is lit by
// the light above it and not by the one at the far end, and with Shadows
// exactly 1 the nearest light casts the shadows.
TEST_F(GameTest, LightingAndShadowsSettings) {
    const int mapLights = CountMapEntities().lights;
    ASSERT_GT(mapLights, 1) << "the shipped map places lights";
    struct Case {
        const char* config;
        bool sceneLighting, lightmaps, mapLights, singleLight, volume;
    };
    const Case cases[] = {
        {"[Main]\nLighting=1\nShadows=1\n", true, true, true, false, true},
        {"[Main]\nLighting=1\nShadows=0\n", true, true, true, false, false},
        {"[Main]\nLighting=0\nShadows=1\n", false, false, false, false, false},
        {"[Main]\nLighting=3\nShadows=1\n", true, true, true, true, true},
        {"[Main]\nLighting=5\nShadows=0\n", true, true, true, true, false},
        {"[Main]\nLighting=-1\nShadows=2\n", true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        const std::string config = c.config;
        TDataModule1 module;
        StartGame(module, &config);
        EXPECT_EQ(module.SceneLighting, c.sceneLighting);
        EXPECT_EQ(module.map->LightmapLibrary, c.lightmaps ? &module.GLMaterialLibrary3 : nullptr);
        EXPECT_GT(module.GLMaterialLibrary3.Count(), 0);  // the lightmaps were loaded either way
        EXPECT_EQ(static_cast<bool>(module.Lights), c.mapLights);
        if (module.Lights) {
            EXPECT_EQ(module.Lights->Count(), mapLights);
        }
        EXPECT_EQ(static_cast<bool>(module.singlelight), c.singleLight);
        if (module.singlelight) {
            EXPECT_FALSE(module.singlelight->Shining);  // kept, but dark
        }
        EXPECT_EQ(module.GLShadowVolume1->Active, c.volume);
        EXPECT_FALSE(module.GLShadowVolume1->Lights[0].LightSource);  // unchanged: none at design time
        module.GLCadencer1.Progress();
        module.AsyncTimer3Timer();
        if (module.Lights) {
            // The map lights are chosen as for Lighting 1; shadow lights only with Shadows exactly 1.
            int shining = 0;
            for (int i = 0; i < module.Lights->Count(); ++i)
                shining += dynamic_cast<scene::TGLLightSource&>(module.Lights->Children(i)).Shining;
            EXPECT_GT(shining, 0);
            EXPECT_LT(shining, mapLights);
            auto& first = dynamic_cast<scene::TGLLightSource&>(module.Lights->Children(0));
            auto& last = dynamic_cast<scene::TGLLightSource&>(module.Lights->Children(mapLights - 1));
            EXPECT_TRUE(first.Shining) << "the light above the start";
            EXPECT_FALSE(last.Shining) << "the light at the far end";
            EXPECT_EQ(module.GLShadowVolume1->Lights[0].LightSource.get(),
                      module.ShadowsSetting == 1 ? &first : nullptr);
        }
    }
}

TEST_F(GameTest, FrameRateTextIsCutAndTheMeasureReset) {
    Start();
    int resets = 0;
    game.Hooks.FramesPerSecond = [] { return 59.9; };
    game.Hooks.ResetFrameMeasure = [&] { ++resets; };
    EXPECT_EQ(game.fpscounter->Text, "");
    game.AsyncTimer1Timer();
    EXPECT_EQ(game.fpscounter->Text, "59");
    EXPECT_EQ(resets, 1);
}

}  // namespace
}  // namespace krellshot
