// The compiled level drawn offscreen from the game's camera, with and without
// its lightmaps, and from further along the course. Writes obsp_level*.png
// beside the test for people to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "GLFileOBSP.h"
#include "scene/core/material.h"
#include "scene/core/scene.h"
#include "scene/render/offscreen_context.h"
#include "scene/render/render_target.h"
#include "scene/render/renderer.h"
#include "scene/render/screenshot.h"

#ifndef OBSP_GAME_DIR
#error OBSP_GAME_DIR names the game folder holding maps/newmap.obsp
#endif

namespace krellshot {
namespace {

struct PictureStats {
    double meanBrightness = 0;
    double coveredShare = 0;  // pixels that are not (nearly) black
};

PictureStats Measure(const scene::formats::Image& picture) {
    PictureStats stats;
    const std::size_t pixels = std::size_t(picture.width) * picture.height;
    std::size_t covered = 0;
    double sum = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        const int brightness = picture.pixels[4 * i] + picture.pixels[4 * i + 1] + picture.pixels[4 * i + 2];
        sum += brightness / 3.0;
        covered += brightness > 12;
    }
    stats.meanBrightness = sum / pixels;
    stats.coveredShare = double(covered) / pixels;
    return stats;
}

TEST(OBSPRender, CompiledLevelFillsTheViewLightmapped) {
    const std::filesystem::path outputDir = std::filesystem::current_path();
    std::filesystem::current_path(OBSP_GAME_DIR);  // textures are found from the game folder
    ASSERT_TRUE(std::filesystem::exists("maps/newmap.obsp"));

    scene::render::OffscreenContext context;
    scene::render::RenderTarget target(800, 600);
    scene::render::Renderer renderer;
    RegisterOBSPVectorFile();

    scene::TGLMaterialLibrary textures, lightmaps;
    textures.TexturePaths = "textures";
    scene::TGLScene world;
    auto& map = world.Objects().AddNewChild<scene::TGLFreeForm>();
    map.Direction = {0, 1, 0};  // map (a, b, c) lies at world (b, c, a)
    map.Up = {1, 0, 0};
    map.MaterialLibrary = &textures;
    map.LightmapLibrary = &lightmaps;
    map.LoadFromFile("maps/newmap.obsp");
    ASSERT_EQ(map.MeshObjects.Count(), 1);
    ASSERT_GT(lightmaps.Count(), 0);
    for (int i = 0; i < textures.Count(); ++i) {
        textures.Materials(i).Material.Texture.TextureMode = scene::tmReplace;  // as the game's material pass does
    }

    // The game's camera for a player at the origin.
    auto& camera = world.Objects().AddNewChild<scene::TGLCamera>();
    camera.Position = {-201, 50, 120};
    camera.Direction = {1, 0, 0};
    camera.FocalLength = 65;
    camera.DepthOfView = 1000;
    camera.CameraStyle = scene::csInfinitePerspective;

    const scene::render::RenderOptions options{.lighting = false};
    target.Bind();
    renderer.Render(world, &camera, 800, 600, options);
    const auto lit = target.ReadPixels();
    scene::render::WriteScreenshot((outputDir / "obsp_level.png").string(), lit);

    map.LightmapLibrary = nullptr;  // Lighting 0: the map is drawn without lightmaps
    renderer.Render(world, &camera, 800, 600, options);
    const auto plain = target.ReadPixels();
    scene::render::WriteScreenshot((outputDir / "obsp_level_unlit.png").string(), plain);

    const PictureStats litStats = Measure(lit);
    const PictureStats plainStats = Measure(plain);
    EXPECT_GT(litStats.coveredShare, 0.97) << "the level must cover the whole view";
    EXPECT_GT(litStats.meanBrightness, 20);
    // The baked light shades the picture: lightmaps darken most of it.
    EXPECT_LT(litStats.meanBrightness, plainStats.meanBrightness);

    // The game never clears the colour buffer, so the level has to fill the
    // view wherever the player goes: by the first pit, on the high ledge, at the end.
    map.LightmapLibrary = &lightmaps;
    for (const float along : {1760.0f, 2900.0f, 3600.0f}) {
        camera.Position = {-201, 50, along + 120};
        renderer.Render(world, &camera, 800, 600, options);
        const auto picture = target.ReadPixels();
        const std::string name = "obsp_level_" + std::to_string(static_cast<int>(along)) + ".png";
        scene::render::WriteScreenshot((outputDir / name).string(), picture);
        EXPECT_GT(Measure(picture).coveredShare, 0.97) << name;
    }
}

}  // namespace
}  // namespace krellshot
