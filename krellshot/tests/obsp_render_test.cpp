// The compiled level drawn offscreen from the game's camera, with and without
// its lightmaps, and from further along the course (writes obsp_level*.png
// beside the test for people to look at); and the order in which a map's
// groups reach the screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "GLFileOBSP.h"
#include "common/file_bytes.h"
#include "obspWriter.h"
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

// The working directory changed for a scope, and restored after it (also
// when an assertion ends the scope early).
class TInFolder {
public:
    explicit TInFolder(const std::filesystem::path& folder) : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~TInFolder() { std::filesystem::current_path(before_); }
    TInFolder(const TInFolder&) = delete;
    TInFolder& operator=(const TInFolder&) = delete;

private:
    std::filesystem::path before_;
};

void DrawTheLevelFromTheGameFolder(const std::filesystem::path& outputDir);

TEST(OBSPRender, CompiledLevelFillsTheViewLightmapped) {
    const std::filesystem::path outputDir = std::filesystem::current_path();
    {
        const TInFolder gameFolder(OBSP_GAME_DIR);  // textures are found from the game folder
        DrawTheLevelFromTheGameFolder(outputDir);
    }
    EXPECT_EQ(std::filesystem::current_path(), outputDir) << "the working directory was not restored";
}

void DrawTheLevelFromTheGameFolder(const std::filesystem::path& outputDir) {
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

// A 2 x 2 square facing z at height z, drawn with the given texture.
void AddSquare(TOBSPMap& map, std::int32_t texture, float z) {
    TOBSPFace face;
    face.type = faceTypePolygon;
    face.texture = texture;
    face.lightmap = -1;
    face.firstElement = static_cast<std::int32_t>(map.Elements.size());
    face.elementCount = 6;
    face.firstVertex = static_cast<std::int32_t>(map.Vertices.size());
    face.vertexCount = 4;
    for (const std::uint32_t element : {0u, 1u, 2u, 0u, 2u, 3u}) map.Elements.push_back(element);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners) {
        TOBSPVertex vertex;
        vertex.position[0] = corner[0];
        vertex.position[1] = corner[1];
        vertex.position[2] = z;
        vertex.normal[2] = 1;
        map.Vertices.push_back(vertex);
    }
    map.Faces.push_back(face);
}

// Two half-transparent squares, one on each side of the root's plane z = 0:
// the far one must be drawn first, or the near one (which writes depth)
// hides it; and blending in the other order mixes other colours.
TEST(OBSPRender, FarSideReachesTheScreenFirst) {
    scene::render::OffscreenContext context;
    scene::render::RenderTarget target(64, 64);
    scene::render::Renderer renderer;
    RegisterOBSPVectorFile();

    TOBSPMap source;
    source.TextureNames = {"red", "green"};
    source.Planes.push_back({{0, 0, 1}, 0});
    TOBSPNode root;
    root.positiveChild = -1;  // leaf 0: z >= 0
    root.negativeChild = -2;  // leaf 1: z < 0
    source.Nodes.push_back(root);
    AddSquare(source, 0, 1);
    AddSquare(source, 1, -1);
    TOBSPLeaf positive;
    positive.firstFace = 0;
    positive.faceCount = 1;
    TOBSPLeaf negative;
    negative.firstFace = 1;
    negative.faceCount = 1;
    source.Leaves = {positive, negative};
    const TOBSPWriteResult written = WriteOBSPMap(source, "");
    ASSERT_TRUE(written.error.empty()) << written.error;
    const std::string path = (std::filesystem::temp_directory_path() / "obsp_render_order.obsp").string();
    ASSERT_TRUE(common::WriteFileBytes(path, written.bytes));

    scene::TGLMaterialLibrary textures;
    for (const auto& [name, colour] : {std::pair{"red", scene::TColorVector(1, 0, 0, 0.5f)},
                                       std::pair{"green", scene::TColorVector(0, 1, 0, 0.5f)}}) {
        scene::TGLLibMaterial& material = textures.Add(name);  // the reader keeps materials already there
        material.Material.FrontProperties.Diffuse = colour;
        material.Material.BlendingMode = scene::bmTransparency;
        material.Material.FaceCulling = scene::fcNoCull;
    }
    scene::TGLScene world;
    auto& map = world.Objects().AddNewChild<scene::TGLFreeForm>();
    map.MaterialLibrary = &textures;
    map.LoadFromFile(path);
    ASSERT_EQ(map.MeshObjects.Count(), 1);
    ASSERT_EQ(textures.Count(), 2);
    auto& camera = world.Objects().AddNewChild<scene::TGLCamera>();

    struct Case {
        const char* name;
        float z;
        std::array<int, 3> expected;  // red, green, blue at the centre
    };
    const Case cases[] = {
        {"from z > 0: green (far) first, red over it", 5, {128, 64, 0}},
        {"from z < 0: red (far) first, green over it", -5, {64, 128, 0}},
    };
    for (const Case& c : cases) {
        camera.Position = {0, 0, c.z};
        camera.Direction = {0, 0, c.z > 0 ? -1.0f : 1.0f};
        target.Bind();
        renderer.Render(world, &camera, 64, 64, {.lighting = false});
        const auto picture = target.ReadPixels();
        const std::size_t centre = (std::size_t(32) * 64 + 32) * 4;
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(picture.pixels[centre + channel], c.expected[channel], 3) << c.name << ", channel " << channel;
        }
    }
}

}  // namespace
}  // namespace krellshot
