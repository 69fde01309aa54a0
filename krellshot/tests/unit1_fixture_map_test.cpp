// The data module on small maps made by the test: the models and textures
// are the game's own, the map is a fixture that shows one thing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "GLFileOBSP.h"
#include "Unit1.h"
#include "common/file_bytes.h"
#include "obspEntityText.h"
#include "obsp_test_maps.h"

namespace krellshot {
namespace {

namespace fs = std::filesystem;

// A game folder holding the given map as maps/newmap.obsp, with links to the
// real game's models and textures; the current folder while it lives.
class FixtureGameFolder {
public:
    FixtureGameFolder(const std::string& name, const std::vector<std::uint8_t>& mapBytes, const std::string& config)
        : previous_(fs::current_path()),
          folder_(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "maps");
        for (const char* shared : {"models", "textures"}) {
            fs::create_directory_symlink(fs::path(KRELLSHOT_GAME_DIR) / shared, folder_ / shared);
        }
        EXPECT_TRUE(common::WriteFileBytes((folder_ / "maps" / "newmap.obsp").string(), mapBytes));
        std::ofstream(folder_ / "config.ini") << config;
        fs::current_path(folder_);
    }
    ~FixtureGameFolder() {
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    FixtureGameFolder(const FixtureGameFolder&) = delete;
    FixtureGameFolder& operator=(const FixtureGameFolder&) = delete;

    std::string Path() const { return folder_.string() + "/"; }

private:
    fs::path previous_;
    fs::path folder_;
};

std::string LightBlock(const std::string& className, const std::string& origin, const std::string& intensity) {
    return FormatEntityBlock({{"classname", className}, {"origin", origin}, {"light", intensity}});
}

TEST(FixtureMapGame, MissingTexturesNamedWithAPointDoNotStopStartUp) {
    RegisterOBSPVectorFile();
    TOBSPMap map = testing::MakeSampleMap();
    map.TextureNames = {"sky.tga", "textures/v1.2/wall"};
    FixtureGameFolder folder("krellshot-point-textures", testing::EncodeMap(map), "[Main]\n");

    TDataModule1 game;
    game.Hooks.IsCharKeyDown = [](char32_t) { return false; };
    ASSERT_NO_THROW(game.StartUp(folder.Path(), 800, 600));
    ASSERT_EQ(game.map->MeshObjects.Count(), 1);
    for (const char* name : {"sky.tga", "textures/v1.2/wall"}) {
        const scene::TGLLibMaterial* material = game.GLMaterialLibrary4.LibMaterialByName(name);
        ASSERT_NE(material, nullptr) << name;
        EXPECT_FALSE(material->Material.Texture.HasImage()) << name;  // the faces are drawn without it
        EXPECT_EQ(material->Tag, 1) << name;                          // and still go through the material pass
    }
    EXPECT_GT(game.map->MeshObjects[0].TriangleCount(), 0);
    // The game runs on it.
    game.GLCadencer1.SetFixedStep(1.0 / 60.0);
    game.GLCadencer1.Enabled = true;
    for (int i = 0; i < 10; ++i) game.GLCadencer1.Progress();
    EXPECT_EQ(game.LegsState, lgIdle);
}

TEST(FixtureMapGame, EntityLoopComparesClassNamesWithoutCase) {
    RegisterOBSPVectorFile();
    const std::string entities =
        LightBlock("Light", "10 20 30", "300") + LightBlock("LIGHT", "1 2 3", "50") +
        LightBlock("lights", "4 5 6", "50") + LightBlock("light_spot", "7 8 9", "50") +
        FormatEntityBlock({{"classname", "Bot_Pos"}, {"origin", "0 0 40"}, {"model_01", "grunt"}}) +
        FormatEntityBlock({{"classname", "bot_position"}, {"origin", "0 0 80"}, {"model_01", "grunt"}});
    FixtureGameFolder folder("krellshot-entity-case", testing::EncodeMap(testing::MakeSampleMap(), entities), "");

    TDataModule1 game;
    game.ReadMapEntities("maps/newmap.obsp");
    ASSERT_EQ(game.Lights->Count(), 2);  // "lights" and "light_spot" only begin with "light"
    auto& first = dynamic_cast<scene::TGLLightSource&>(game.Lights->Children(0));
    EXPECT_EQ(first.Position, scene::TAffineVector(20, 30, 10));
    EXPECT_FLOAT_EQ(first.LinearAttenuation, 2.5f / 300);
    EXPECT_EQ(first.LightStyle, scene::lsOmni);
    EXPECT_FALSE(first.Shining);
    EXPECT_EQ(dynamic_cast<scene::TGLLightSource&>(game.Lights->Children(1)).Position, scene::TAffineVector(2, 3, 1));
    ASSERT_EQ(game.bots->Count(), 1);  // "bot_position" is no bot
    EXPECT_EQ(game.bots->Children(0).Position, scene::TAffineVector(0, 40, 0));
}

}  // namespace
}  // namespace krellshot
