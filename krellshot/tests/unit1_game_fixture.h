#pragma once
// The data module with the game's real models and map, stepped by hand with
// a fixed cadencer step and scripted keys; no display. Shared by the game
// tests of each of the unit's roles.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "GLFileOBSP.h"
#include "Unit1.h"
#include "common/file_bytes.h"
#include "obspEntityText.h"

namespace krellshot::gametest {

namespace fs = std::filesystem;

// What the shipped map places, counted from its entity text with the map
// tools' own reader, so that moving or adding entities keeps the tests true.
struct MapEntityCounts {
    int lights = 0;
    int bots = 0;
};

inline MapEntityCounts CountMapEntities() {
    MapEntityCounts counts;
    const auto bytes = common::ReadFileBytes(std::string(KRELLSHOT_GAME_DIR) + "/maps/newmap.obsp");
    if (!bytes) return counts;
    for (const std::string& block : ScanEntityBlocks(bytes->data(), bytes->size())) {
        std::string name = EntityBlockClassName(block);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        counts.lights += name == "light";
        counts.bots += name == "bot_pos";
    }
    return counts;
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(KRELLSHOT_GAME_DIR);
        RegisterOBSPVectorFile();
    }
    void TearDown() override { fs::current_path(previous_); }

    // Starts the game with the given config.ini text (none: the game's own).
    void Start(const std::string* configText = nullptr) { StartGame(game, configText); }
    void StartGame(TDataModule1& module, const std::string* configText) {
        std::string folder = std::string(KRELLSHOT_GAME_DIR) + "/";
        if (configText) {
            configDir_ = fs::temp_directory_path() / ("krellshot-config-" + std::to_string(::getpid()));
            fs::create_directories(configDir_);
            std::ofstream(configDir_ / "config.ini") << *configText;
            folder = configDir_.string() + "/";
        }
        module.Hooks.IsCharKeyDown = [this](char32_t c) { return keys.count(c) > 0; };
        module.StartUp(folder, 800, 600);
        module.GLCadencer1.SetFixedStep(1.0 / 60.0);
        module.GLCadencer1.Enabled = true;
    }
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) game.GLCadencer1.Progress();
    }
    // Steps until the condition holds, at most `limit` steps; false if it never did.
    template <typename Condition>
    bool StepUntil(Condition condition, int limit) {
        for (int i = 0; i < limit && !condition(); ++i) Step();
        return condition();
    }
    TGLActor& BotPart(int bot, int depth) {
        TGLBaseSceneObject* object = &game.bots->Children(bot);
        for (int i = 0; i < depth; ++i) object = &object->Children(0);
        return dynamic_cast<TGLActor&>(*object);
    }

    TDataModule1 game;
    std::set<char32_t> keys;
    fs::path previous_;
    fs::path configDir_;
};

}  // namespace krellshot::gametest
