// The data module with the game's real models and map: start-up, the
// player's controls and movement, and the model helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include "unit1_game_fixture.h"

namespace krellshot {
namespace {

using gametest::CountMapEntities;
using gametest::GameTest;
using gametest::MapEntityCounts;

TEST_F(GameTest, StartUpComposesTheWorld) {
    const MapEntityCounts map = CountMapEntities();
    ASSERT_GT(map.bots, 0) << "the shipped map places bots";
    const std::size_t characters = 1 + static_cast<std::size_t>(map.bots);  // the player and each bot
    Start();
    EXPECT_EQ(game.bots->Count(), map.bots);
    EXPECT_EQ(game.TagLists.size(), 3 * characters);  // legs, torso and weapon tables
    EXPECT_FALSE(game.Lights);                        // Lighting 2 frees the map lights
    ASSERT_TRUE(game.singlelight);
    EXPECT_TRUE(game.singlelight->Shining);
    EXPECT_EQ(game.GLShadowVolume1->Lights[0].LightSource.get(), game.singlelight.get());
    EXPECT_TRUE(game.GLShadowVolume1->Active);
    // The shadow volume draws the map; every character part casts, in view or not.
    EXPECT_EQ(game.map->Parent(), game.GLShadowVolume1);
    ASSERT_EQ(game.GLShadowVolume1->Occluders.size(), 4 * characters);
    EXPECT_EQ(game.GLShadowVolume1->Occluders[0].Caster.get(), game.main_legs);
    for (const auto& caster : game.GLShadowVolume1->Occluders) EXPECT_EQ(caster.CastingMode, scene::effects::scmAlways);
    EXPECT_EQ(game.main_legs->CurrentAnimation(), "LEGS_IDLE");
    EXPECT_EQ(game.main_torso->CurrentAnimation(), "TORSO_STAND");
    // The material pass: flash materials (tag 1) replace, skins (tag 0) modulate.
    const scene::TGLLibMaterial* flash = game.GLMaterialLibrary2.LibMaterialByName("rocketl_flash");
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->Material.Texture.TextureMode, scene::tmReplace);
    for (int i = 0; i < game.GLMaterialLibrary2.Count(); ++i) {
        const scene::TGLLibMaterial& m = game.GLMaterialLibrary2.Materials(i);
        EXPECT_EQ(m.Material.Texture.TextureMode, m.Tag ? scene::tmReplace : scene::tmModulate) << m.Name;
        EXPECT_EQ(m.Material.Texture.TextureFormat, scene::tfRGBA) << m.Name;
    }
    for (int i = 0; i < game.GLMaterialLibrary4.Count(); ++i) EXPECT_EQ(game.GLMaterialLibrary4.Materials(i).Tag, 1);
    // A bot faces -z; the player's muzzle is hidden and so are the bots'.
    EXPECT_EQ(BotPart(0, 1).Up, scene::TAffineVector(-1, 0, 0));
    EXPECT_FALSE(game.main_flash->Visible);
    EXPECT_FALSE(BotPart(0, 2).Children(1).Children(0).Visible);
}

TEST_F(GameTest, PollGateRunAndAim) {
    Start();
    keys = {U'D'};
    game.LastPollTime = 0.0f;
    game.CheckControls(0.004, 0.004);
    EXPECT_EQ(game.MoveKeys, 0);
    game.CheckControls(0.006, 0.010);
    EXPECT_EQ(game.MoveKeys, mkForward);
    EXPECT_EQ(game.LegsState, lgRun);
    EXPECT_EQ(game.main_legs->CurrentAnimation(), "LEGS_RUN");
    EXPECT_EQ(game.main_legs->Interval, 70);
    EXPECT_EQ(game.LOD_main_legs->Interval, 70);

    game.GLFullScreenViewer1MouseMove(400, -100);  // 400 pixels up in one step
    game.main_actorProgress(*game.main_actor, 0.01, 0.02);
    EXPECT_FLOAT_EQ(game.main_legs->TagFloat, 60.0f);
    EXPECT_EQ(game.PointerY(), game.CentreY);
}

TEST_F(GameTest, RunningMovesAlongZ) {
    Start();
    Step(30);
    const scene::TAffineVector start = game.main_actor->AbsolutePosition();
    keys = {U'D'};
    Step(60);
    const scene::TAffineVector after = game.main_actor->AbsolutePosition();
    EXPECT_GT(after.z - start.z, 50.0f);
    EXPECT_NEAR(after.x, start.x, 1.0f);
}

TEST_F(GameTest, JumpLastsOnePassThenKeysChoose) {
    Start();
    Step(30);
    ASSERT_TRUE(game.PlayerCollider().InGround());
    keys = {U'W'};
    Step(2);
    EXPECT_EQ(game.LegsState, lgJump);
    EXPECT_EQ(game.main_legs->CurrentAnimation(), "LEGS_JUMP");
    keys.clear();
    float highest = game.main_actor->AbsolutePosition().y;
    int steps = 0;
    while (game.LegsState == lgJump && steps < 600) {
        Step();
        highest = std::max(highest, game.main_actor->AbsolutePosition().y);
        ++steps;
    }
    EXPECT_GT(highest, 3.0f);
    Step(2);
    EXPECT_EQ(game.LegsState, lgIdle);
    EXPECT_EQ(game.main_legs->CurrentAnimation(), "LEGS_IDLE");
}

TEST_F(GameTest, MissingModelStopsStartUpWithTheFileName) {
    game.Hooks.IsCharKeyDown = [](char32_t) { return false; };
    try {
        game.LoadPlayerModel(*game.main_actor, nullptr, game.GLMaterialLibrary2, "nobody", "rocketl", false);
        FAIL() << "no error";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("File not found: \""), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("lower.md3"), std::string::npos) << error.what();
    }
}

TEST(InterpolateMatrix, BlendsEveryElementFromAToB) {
    // Element k runs from k to 100 - 3k, so a quarter of the way every
    // element is k + (100 - 4k) / 4 = 25.
    TMatrix a(1.0f), b(1.0f);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            a[row][col] = static_cast<float>(row * 4 + col);
            b[row][col] = static_cast<float>(100 - 3 * (row * 4 + col));
        }
    EXPECT_EQ(TDataModule1::InterpolateMatrix(a, b, 0.0f), a);
    EXPECT_EQ(TDataModule1::InterpolateMatrix(a, b, 1.0f), b);
    const TMatrix quarter = TDataModule1::InterpolateMatrix(a, b, 0.25f);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) EXPECT_FLOAT_EQ(quarter[row][col], 25.0f) << row << "," << col;
    // No re-normalising: halfway between two unit axes the row is shorter.
    TMatrix x(1.0f), y(1.0f);
    y[0] = {0, 1, 0, 0};
    EXPECT_FLOAT_EQ(glm::length(glm::vec3(TDataModule1::InterpolateMatrix(x, y, 0.5f)[0])), std::sqrt(0.5f));
}

}  // namespace
}  // namespace krellshot
