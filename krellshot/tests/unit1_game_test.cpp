// The data module with the game's real models and map, stepped by hand with
// a fixed cadencer step and scripted keys; no display.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include <glm/geometric.hpp>

#include "GLFileOBSP.h"
#include "Unit1.h"
#include "common/file_bytes.h"
#include "obspEntityText.h"
#include "scene/dce/dce_behaviours.h"

namespace krellshot {
namespace {

namespace fs = std::filesystem;

// What the shipped map places, counted from its entity text with the map
// tools' own reader, so that moving or adding entities keeps the tests true.
struct MapEntityCounts {
    int lights = 0;
    int bots = 0;
};

MapEntityCounts CountMapEntities() {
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

TEST_F(GameTest, LightingOneSelectsLightsByDistance) {
    const std::string config = "[Main]\nLighting=1\nShadows=1\n";
    const int mapLights = CountMapEntities().lights;
    ASSERT_GT(mapLights, 1) << "the shipped map places lights";
    Start(&config);
    ASSERT_TRUE(game.Lights);
    EXPECT_EQ(game.Lights->Count(), mapLights);
    EXPECT_FALSE(game.singlelight);
    game.AsyncTimer3Timer();
    auto& first = dynamic_cast<scene::TGLLightSource&>(game.Lights->Children(0));
    EXPECT_TRUE(first.Shining);  // the light above the start
    EXPECT_EQ(game.GLShadowVolume1->Lights[0].LightSource.get(), &first);
    auto& last = dynamic_cast<scene::TGLLightSource&>(game.Lights->Children(mapLights - 1));
    EXPECT_FALSE(last.Shining);  // the light at the far end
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
        {"bullet hits map", 0, 2, 1, 0},    {"map reported second", 2, 0, 0, 1},
        {"bullet hits bot", 0, 1, 1, 1},    {"bot walks into bullet", 1, 0, 1, 1},
        {"bullet hits bullet", 0, 0, 1, 1}, {"bot hits bot", 1, 1, 0, 0},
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

TEST_F(GameTest, ExplosionShowsSixtyFiveFramesTurningOneDegreeEach) {
    Start();
    TGLSprite& bullet = game.FireBullet();
    bullet.Tag = 1;
    game.main_flashProgress(bullet, 0.0, 0.0);
    ASSERT_EQ(game.explosions->Count(), 1);
    auto& explosion = dynamic_cast<scene::TGLAnimatedSprite&>(game.explosions->Children(0));
    ASSERT_EQ(explosion.Animations.size(), 1u);
    const scene::TSpriteAnimation& sheet = explosion.Animations[0];
    EXPECT_EQ(sheet.StartFrame, 0);
    EXPECT_EQ(sheet.EndFrame, 64);
    EXPECT_EQ(sheet.FrameWidth, 128);
    EXPECT_EQ(sheet.FrameHeight, 128);
    EXPECT_EQ(sheet.LibMaterialName, "boom");
    EXPECT_EQ(explosion.MaterialLibrary, &game.GLMaterialLibrary1);
    EXPECT_EQ(explosion.Interval(), 33);  // 30 frames a second
    EXPECT_EQ(explosion.CurrentFrame(), 0);
    EXPECT_EQ(explosion.Rotation, -90);

    // Watch every frame change and the end through the game's own handlers.
    std::vector<int> frames, rotations;
    int endFrame = -1, endRotation = 0;
    double endTime = -1;
    const double startTime = game.GLCadencer1.CurrentTime();
    explosion.OnFrameChanged = [&, handler = explosion.OnFrameChanged](scene::TGLAnimatedSprite& sprite) {
        handler(sprite);
        frames.push_back(sprite.CurrentFrame());
        rotations.push_back(sprite.Rotation);
    };
    explosion.OnEndFrameReached = [&, handler = explosion.OnEndFrameReached](scene::TGLAnimatedSprite& sprite) {
        handler(sprite);
        endFrame = sprite.CurrentFrame();
        endRotation = sprite.Rotation;
        endTime = game.GLCadencer1.CurrentTime();
    };
    ASSERT_TRUE(StepUntil([&] { return game.explosions->Count() == 0; }, 600)) << "the explosion is never removed";

    // Frames 0 .. 64: sixty-four changes, each one degree further round.
    ASSERT_EQ(frames.size(), 64u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i], static_cast<int>(i) + 1);
        EXPECT_EQ(rotations[i], -90 + static_cast<int>(i) + 1);
    }
    EXPECT_EQ(endFrame, 64);
    EXPECT_EQ(endRotation, -26);
    // The end comes one frame interval after the last frame was shown: 65 intervals.
    EXPECT_GE(endTime - startTime, 65 * 0.033 - 1e-6);
    EXPECT_LE(endTime - startTime, 65 * 0.033 + 1.0 / 60.0 + 1e-6);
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

TEST_F(GameTest, LightingZeroAndOtherValues) {
    const int mapLights = CountMapEntities().lights;
    ASSERT_GT(mapLights, 0);
    struct Case {
        const char* config;
        bool sceneLighting, lightmaps, mapLights, singleLight, volume;
    };
    const Case cases[] = {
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
            EXPECT_EQ(static_cast<bool>(module.GLShadowVolume1->Lights[0].LightSource), module.ShadowsSetting == 1);
        }
    }
}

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

TEST_F(GameTest, AimingUpRaisesTheMuzzleAndTheShot) {
    Start();
    Step(30);
    struct Shot {
        float muzzleY;
        float barrelY;  // height gained per unit along the barrel
        float climb;    // the bullet's rise over a few steps
    };
    auto shoot = [&](float aim) {
        game.main_legs->TagFloat = aim;
        game.main_legsProgress(*game.main_legs, 0.0, 0.0);
        game.main_legsProgress(*game.main_legs, 0.0, 0.0);  // set afresh: no second turn
        Shot shot{game.main_flash->AbsolutePosition().y, 0, 0};
        TGLSprite& bullet = game.FireBullet();
        shot.barrelY = glm::vec3(bullet.AbsoluteMatrix()[0]).y;
        const float start = bullet.AbsolutePosition().y;
        game.main_flashProgress(bullet, 1.0 / 60.0, 0.0);
        game.GLDCEManager2.Step(1.0 / 60.0);
        shot.climb = bullet.AbsolutePosition().y - start;
        bullet.Free();
        return shot;
    };
    const Shot down = shoot(-40), level = shoot(0), up = shoot(40);
    EXPECT_LT(down.muzzleY, level.muzzleY);
    EXPECT_LT(level.muzzleY, up.muzzleY);
    EXPECT_LT(down.barrelY, -0.4f);
    EXPECT_NEAR(level.barrelY, 0.0f, 0.2f);
    EXPECT_GT(up.barrelY, 0.4f);
    EXPECT_LT(down.climb, 0.0f);
    EXPECT_GT(up.climb, 0.0f);
}

TEST_F(GameTest, BotFallsLandsAndDiesWhereItIsHit) {
    Start();
    Step(30);
    ASSERT_TRUE(game.PlayerCollider().InGround());
    const scene::TAffineVector floor = game.main_actor->AbsolutePosition();  // a body resting at the start

    TGLDummyCube& faller = game.CreateBot("grunt", "plasma", floor + scene::TAffineVector(0, 80, 60));
    TGLDummyCube& hitInTheAir = game.CreateBot("grunt", "plasma", floor + scene::TAffineVector(0, 80, -60));
    auto& fallerBody = scene::dce::GetOrCreateDCEDynamic(faller);
    float previous = faller.AbsolutePosition().y;
    Step(10);
    EXPECT_LT(faller.AbsolutePosition().y, previous - 1.0f) << "gravity pulls the bot down";
    hitInTheAir.Tag = 1;
    Step();
    const scene::TAffineVector frozen = hitInTheAir.AbsolutePosition();
    EXPECT_GT(frozen.y, floor.y + 20.0f);
    ASSERT_TRUE(StepUntil([&] { return fallerBody.InGround(); }, 600)) << "the bot never lands";
    previous = faller.AbsolutePosition().y;
    Step(60);
    EXPECT_NEAR(faller.AbsolutePosition().y, previous, 0.5f) << "it stays on the floor";
    EXPECT_NEAR(faller.AbsolutePosition().y, floor.y, 2.0f) << "on the floor the player stands on";
    EXPECT_NEAR(faller.AbsolutePosition().z, floor.z + 60, 1.0f);
    EXPECT_EQ(hitInTheAir.AbsolutePosition(), frozen) << "a bot hit in the air dies there";
    EXPECT_EQ(hitInTheAir.Tag, 2);
}

TEST_F(GameTest, DeadBotLetsBulletsThrough) {
    Start();
    Step(30);
    const scene::TAffineVector spot = game.main_actor->AbsolutePosition() + scene::TAffineVector(0, 0, 100);
    struct Flight {
        bool passed = false;    // flew beyond the bot while still flying
        bool exploded = false;  // left an explosion
        float explosionZ = 0;
    };
    auto fire = [&](TGLDummyCube& bot) {
        Flight flight;
        game.GLFullScreenViewer1MouseDown(true, 0, 0);
        Step();
        game.GLFullScreenViewer1MouseUp(true, 0, 0);
        EXPECT_EQ(game.bullets->Count(), 1);
        StepUntil(
            [&] {
                for (int i = 0; i < game.bullets->Count(); ++i)
                    flight.passed |= game.bullets->Children(i).AbsolutePosition().z > bot.AbsolutePosition().z + 30;
                return game.bullets->Count() == 0;
            },
            600);
        EXPECT_EQ(game.bullets->Count(), 0) << "the bullet never ended";
        if (game.explosions->Count() > 0) {
            flight.exploded = true;
            flight.explosionZ = game.explosions->Children(game.explosions->Count() - 1).AbsolutePosition().z;
        }
        StepUntil([&] { return game.explosions->Count() == 0; }, 600);
        return flight;
    };

    TGLDummyCube& dead = game.CreateBot("grunt", "plasma", spot);
    dead.Tag = 1;
    Step(2);
    ASSERT_EQ(dead.Tag, 2);
    const Flight through = fire(dead);
    EXPECT_TRUE(through.passed) << "a dead bot stops no bullet";
    if (through.exploded) {
        EXPECT_GT(through.explosionZ, dead.AbsolutePosition().z + 20);
    }
    EXPECT_EQ(dead.Tag, 2);

    // The same shot at a living bot in the same place stops there.
    TGLDummyCube& alive = game.CreateBot("grunt", "plasma", spot);
    Step(30);
    const Flight stopped = fire(alive);
    EXPECT_FALSE(stopped.passed);
    EXPECT_TRUE(stopped.exploded);
    EXPECT_LT(stopped.explosionZ, alive.AbsolutePosition().z);
    EXPECT_EQ(alive.Tag, 2);
}

}  // namespace
}  // namespace krellshot
