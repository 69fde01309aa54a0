// The data module with the game's real models and map, stepped by hand with
// a fixed cadencer step and scripted keys; no display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "GLFileOBSP.h"
#include "Unit1.h"
#include "scene/dce/dce_behaviours.h"

namespace krellshot {
namespace {

namespace fs = std::filesystem;

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(KRELLSHOT_GAME_DIR);
        RegisterOBSPVectorFile();
    }
    void TearDown() override { fs::current_path(previous_); }

    // Starts the game with the given config.ini text (none: the game's own).
    void Start(const std::string* configText = nullptr) {
        std::string folder = std::string(KRELLSHOT_GAME_DIR) + "/";
        if (configText) {
            configDir_ = fs::temp_directory_path() / ("krellshot-config-" + std::to_string(::getpid()));
            fs::create_directories(configDir_);
            std::ofstream(configDir_ / "config.ini") << *configText;
            folder = configDir_.string() + "/";
        }
        game.Hooks.IsCharKeyDown = [this](char32_t c) { return keys.count(c) > 0; };
        game.StartUp(folder, 800, 600);
        game.GLCadencer1.SetFixedStep(1.0 / 60.0);
        game.GLCadencer1.Enabled = true;
    }
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) game.GLCadencer1.Progress();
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

TEST_F(GameTest, StartUpComposesTheWorld) {
    Start();
    EXPECT_EQ(game.bots->Count(), 8);
    EXPECT_EQ(game.TagLists.size(), 27u);  // three tables for the player and each bot
    EXPECT_FALSE(game.Lights);             // Lighting 2 frees the map lights
    ASSERT_TRUE(game.singlelight);
    EXPECT_TRUE(game.singlelight->Shining);
    EXPECT_EQ(game.GLShadowVolume1->Lights[0].LightSource.get(), game.singlelight.get());
    EXPECT_TRUE(game.GLShadowVolume1->Active);
    // The shadow volume draws the map; every character part casts, in view or not.
    EXPECT_EQ(game.map->Parent(), game.GLShadowVolume1);
    ASSERT_EQ(game.GLShadowVolume1->Occluders.size(), 4u * 9u);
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

TEST_F(GameTest, LightingOneSelectsLightsByDistance) {
    const std::string config = "[Main]\nLighting=1\nShadows=1\n";
    Start(&config);
    ASSERT_TRUE(game.Lights);
    EXPECT_EQ(game.Lights->Count(), 10);
    EXPECT_FALSE(game.singlelight);
    game.AsyncTimer3Timer();
    auto& first = dynamic_cast<scene::TGLLightSource&>(game.Lights->Children(0));
    EXPECT_TRUE(first.Shining);  // the light above the start
    EXPECT_EQ(game.GLShadowVolume1->Lights[0].LightSource.get(), &first);
    auto& last = dynamic_cast<scene::TGLLightSource&>(game.Lights->Children(9));
    EXPECT_FALSE(last.Shining);
}

TEST_F(GameTest, ShadowsOffNeverSetsShadowLights) {
    const std::string config = "[Main]\nLighting=1\nShadows=0\n";
    Start(&config);
    game.AsyncTimer3Timer();
    EXPECT_FALSE(game.GLShadowVolume1->Active);
    EXPECT_FALSE(game.GLShadowVolume1->Lights[0].LightSource);
    EXPECT_TRUE(dynamic_cast<scene::TGLLightSource&>(game.Lights->Children(0)).Shining);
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

TEST_F(GameTest, OneBulletPerPress) {
    Start();
    Step(10);
    std::set<const TGLBaseSceneObject*> seen;
    game.GLFullScreenViewer1MouseDown(true, 0, 0);
    for (int i = 0; i < 120; ++i) {
        Step();
        EXPECT_LE(game.bullets->Count(), 1);
        for (int b = 0; b < game.bullets->Count(); ++b) seen.insert(&game.bullets->Children(b));
        EXPECT_EQ(game.TorsoState, tsAttack);
    }
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(game.main_torso->CurrentAnimation(), "TORSO_ATTACK");
    game.GLFullScreenViewer1MouseUp(true, 0, 0);
    Step();
    EXPECT_EQ(game.TorsoState, tsStand);
    EXPECT_EQ(game.main_torso->CurrentAnimation(), "TORSO_STAND");
    game.GLFullScreenViewer1MouseDown(true, 0, 0);
    Step();
    EXPECT_EQ(game.bullets->Count(), 1);
}

TEST_F(GameTest, BulletLeavesTheMuzzleAndFliesAlongTheBarrel) {
    Start();
    Step(10);
    game.GLFullScreenViewer1MouseDown(true, 0, 0);
    Step();
    ASSERT_EQ(game.bullets->Count(), 1);
    auto& bullet = dynamic_cast<TGLSprite&>(game.bullets->Children(0));
    EXPECT_TRUE(bullet.Visible);
    EXPECT_EQ(bullet.Material.LibMaterialName, "rocketl_flash");
    const scene::TAffineVector first = bullet.AbsolutePosition();
    Step(5);
    ASSERT_EQ(game.bullets->Count(), 1);
    EXPECT_GT(game.bullets->Children(0).AbsolutePosition().z, first.z);  // forward, towards +z
}

TEST_F(GameTest, BulletTrailsSmokeThatOutlivesIt) {
    Start();
    Step(10);
    ASSERT_TRUE(game.GLPerlinPFXManager1.Particles().empty());
    game.GLFullScreenViewer1MouseDown(true, 0, 0);
    Step();
    ASSERT_EQ(game.bullets->Count(), 1);
    auto* smoke = game.bullets->Children(0).FindEffect<scene::effects::TGLSourcePFXEffect>();
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->Manager(), &game.GLPerlinPFXManager1);
    EXPECT_DOUBLE_EQ(smoke->ParticleInterval, 0.01);  // high quality
    EXPECT_EQ(smoke->VelocityMode, scene::effects::svmRelative);
    EXPECT_EQ(smoke->DispersionMode, scene::effects::sdmIsotropic);
    EXPECT_EQ(smoke->PositionMode, scene::effects::spmRelative);
    EXPECT_TRUE(smoke->DisabledIfOwnerInvisible);
    EXPECT_FALSE(game.DefaultSmokeSource->Manager());  // the template emits nothing

    const float rotation = game.GLPerlinPFXManager1.Rotation;
    Step(6);  // 0.1 s at 0.01 s per particle
    const std::size_t trail = game.GLPerlinPFXManager1.Particles().size();
    EXPECT_GE(trail, 8u);
    EXPECT_NEAR(game.GLPerlinPFXManager1.Rotation - rotation, 50.0f * 6 / 60, 1e-3f);

    // A freed bullet stops emitting; its smoke lives out its second.
    game.GLFullScreenViewer1MouseUp(true, 0, 0);
    dynamic_cast<TGLSprite&>(game.bullets->Children(0)).Tag = 1;
    Step();
    ASSERT_EQ(game.bullets->Count(), 0);
    const std::size_t left = game.GLPerlinPFXManager1.Particles().size();
    EXPECT_GT(left, 0u);
    Step(3);
    EXPECT_LE(game.GLPerlinPFXManager1.Particles().size(), left);
    Step(70);
    EXPECT_TRUE(game.GLPerlinPFXManager1.Particles().empty());
}

TEST_F(GameTest, LowQualitySmokesLess) {
    const std::string config = "[Main]\nQuality=0\n";
    Start(&config);
    EXPECT_DOUBLE_EQ(game.DefaultSmokeSource->ParticleInterval, 0.03);
    EXPECT_EQ(game.GLPerlinPFXManager1.SpritesPerTexture, scene::effects::sptOne);
    EXPECT_EQ(game.GLPerlinPFXManager1.TexMapSize, 3);
    EXPECT_EQ(game.GLPerlinPFXManager1.Smoothness, 1);
}

TEST_F(GameTest, OutOfRangeBulletVanishesWithoutExplosion) {
    Start();
    TGLSprite& bullet = game.FireBullet();
    bullet.SetAbsolutePosition(game.main_actor->AbsolutePosition() + scene::TAffineVector(0, 0, 400));
    game.main_flashProgress(bullet, 0.01, 0.01);
    EXPECT_EQ(game.bullets->Count(), 0);
    EXPECT_EQ(game.explosions->Count(), 0);

    TGLSprite& hit = game.FireBullet();
    hit.Tag = 1;
    game.main_flashProgress(hit, 0.01, 0.02);
    EXPECT_EQ(game.bullets->Count(), 0);
    ASSERT_EQ(game.explosions->Count(), 1);
    auto& explosion = dynamic_cast<scene::TGLAnimatedSprite&>(game.explosions->Children(0));
    EXPECT_EQ(explosion.Rotation, -90);
    EXPECT_EQ(explosion.AnimationMode, scene::samPlayOnce);
    EXPECT_EQ(explosion.Scale, scene::TAffineVector(4));
}

TEST_F(GameTest, CollisionMarks) {
    Start();
    struct Case {
        const char* name;
        int first, second;  // 0 sprite, 1 dummy cube, 2 free form
        int firstTag, secondTag;
    };
    const Case cases[] = {
        {"bullet hits map", 0, 2, 1, 0}, {"map reported second", 2, 0, 0, 1}, {"bullet hits bot", 0, 1, 1, 1},
        {"bot walks into bullet", 1, 0, 1, 1}, {"bullet hits bullet", 0, 0, 1, 1}, {"bot hits bot", 1, 1, 0, 0},
        {"bot on map", 1, 2, 0, 0},
    };
    for (const Case& c : cases) {
        auto make = [&](int kind) -> TGLBaseSceneObject& {
            if (kind == 0) return game.bullets->AddNewChild<TGLSprite>();
            if (kind == 1) return game.bots->AddNewChild<TGLDummyCube>();
            return game.bots->AddNewChild<scene::TGLFreeForm>();
        };
        TGLBaseSceneObject& a = make(c.first);
        TGLBaseSceneObject& b = make(c.second);
        game.GLDCEManager2Collision(a, b);
        EXPECT_EQ(a.Tag, c.firstTag) << c.name;
        EXPECT_EQ(b.Tag, c.secondTag) << c.name;
        a.Free();
        b.Free();
    }
}

TEST_F(GameTest, BotDeathSequence) {
    Start();
    Step(5);
    TGLBaseSceneObject& bot = game.bots->Children(1);
    TGLActor& legs = BotPart(1, 1);
    TGLActor& torso = BotPart(1, 2);
    EXPECT_EQ(legs.CurrentAnimation(), "LEGS_IDLE");
    bot.Tag = 1;
    Step();
    EXPECT_EQ(bot.Tag, 2);
    EXPECT_FALSE(scene::dce::GetOrCreateDCEDynamic(bot).Active);
    EXPECT_EQ(legs.CurrentAnimation(), "BOTH_DEATH1");
    EXPECT_EQ(torso.CurrentAnimation(), "BOTH_DEATH1");
    EXPECT_EQ(legs.Interval, 50);
    const scene::TAffineVector where = bot.AbsolutePosition();
    int steps = 0;
    while ((legs.CurrentAnimation() != "BOTH_DEAD1" || torso.CurrentAnimation() != "BOTH_DEAD1") && steps < 600) {
        Step();
        ++steps;
    }
    EXPECT_EQ(legs.CurrentAnimation(), "BOTH_DEAD1");
    EXPECT_EQ(torso.CurrentAnimation(), "BOTH_DEAD1");
    EXPECT_FALSE(legs.OnEndFrameReached);
    Step(60);
    EXPECT_EQ(legs.CurrentAnimation(), "BOTH_DEAD1");
    EXPECT_EQ(bot.Tag, 2);
    EXPECT_EQ(bot.AbsolutePosition(), where);  // frozen where it died
}

TEST_F(GameTest, ExplosionsRemovalOrder) {
    Start();
    const scene::TSpriteAnimationMode modes[] = {scene::samNone, scene::samNone, scene::samNone, scene::samPlayOnce};
    for (int i = 0; i < 4; ++i) {
        auto& explosion = game.explosions->AddNewChild<scene::TGLAnimatedSprite>();
        explosion.Name = "e" + std::to_string(i + 1);
        explosion.AnimationMode = modes[i];
    }
    auto names = [&] {
        std::string list;
        for (int i = 0; i < game.explosions->Count(); ++i) list += game.explosions->Children(i).Name + " ";
        return list;
    };
    game.explosionsProgress(*game.explosions, 0.01, 0.01);
    EXPECT_EQ(names(), "e2 e4 ");
    game.explosionsProgress(*game.explosions, 0.01, 0.02);
    EXPECT_EQ(names(), "e4 ");
}

TEST_F(GameTest, ExplosionPlaysOnceTurningThenIsRemoved) {
    Start();
    TGLSprite& bullet = game.FireBullet();
    bullet.Tag = 1;
    game.main_flashProgress(bullet, 0.0, 0.0);
    ASSERT_EQ(game.explosions->Count(), 1);
    auto& explosion = dynamic_cast<scene::TGLAnimatedSprite&>(game.explosions->Children(0));
    Step(60);  // one second: about 30 frames
    EXPECT_GT(explosion.Rotation, -90 + 20);
    Step(120);
    EXPECT_EQ(game.explosions->Count(), 0);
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

}  // namespace
}  // namespace krellshot
