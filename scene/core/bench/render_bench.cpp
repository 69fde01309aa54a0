// Frames per second drawing offscreen at 800 × 600: a 20 000-triangle
// lightmapped mesh, 10 animated four-part characters and 20 additive
// sprites, all built in memory. Prints the figure; the goal is 150.
// Usage: scene_render_bench [FRAMES] [--min-filter trilinear|lmn|linear]
//        [--png PATH]
// --min-filter sets what the mesh's textures and lightmaps ask for
// (default trilinear, the platform's default); PATH gets the last frame.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/bench_measures.h"
#include "scene/core/actor.h"
#include "scene/core/cadencer.h"
#include "scene/render/offscreen_context.h"
#include "scene/render/render_target.h"
#include "scene/render/renderer.h"
#include "scene/render/screenshot.h"

using namespace scene;

namespace {

// Opaque grey checkerboard with squares of 8 pixels. Pixel (0, 0) gets b and (8, 0) gets a, since
// an odd sum of the square numbers selects a.
Image Checker(int size, std::uint8_t a, std::uint8_t b) {
    Image image;
    image.width = image.height = size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const std::uint8_t v = ((x / 8 + y / 8) % 2) ? a : b;
            image.pixels.insert(image.pixels.end(), {v, v, v, 255});
        }
    return image;
}

// A floor-and-walls grid of cells × cells quads (2 triangles each), with
// lightmap coordinates and groups of 64 quads per material and lightmap.
void AddLevel(TGLFreeForm& level, int cells) {
    // One mesh holds all vertices and neighbouring quads share them: 100 cells give 101 × 101 = 10
    // 201 vertices for 10 000 quads.
    TMeshObject& mesh = level.MeshObjects.Add();
    for (int y = 0; y <= cells; ++y)
        for (int x = 0; x <= cells; ++x) {
            // Centres the grid on the origin; 100 cells run from -500 to 500 on both axes.
            const float fx = static_cast<float>(x) * 10 - cells * 5.0f, fz = static_cast<float>(y) * 10 - cells * 5.0f;
            mesh.Vertices.emplace_back(fx, std::sin(fx * 0.05f) * 8 + std::cos(fz * 0.07f) * 8, fz);
            mesh.Normals.emplace_back(0, 1, 0);
            // The picture repeats every 4 cells, while the lightmap coordinates below span the
            // whole grid once, from 0 to 1.
            mesh.TexCoords.emplace_back(x * 0.25f, y * 0.25f);
            mesh.LightMapTexCoords.emplace_back(static_cast<float>(x) / cells, static_cast<float>(y) / cells);
        }
    TFGVertexIndexList* group = nullptr;
    int quads = 0;
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            // The counter is raised before the body reads it, so groups start with quads at 1, 65,
            // 129 and quads / 64 gives 0, 1, 2: first metal with lightmap 0, then stone with
            // lightmap 1. The index stays within 0 to 3, the four lightmaps main adds. For 10 000
            // quads this makes 157 groups, the last with 16 quads.
            if (quads++ % 64 == 0) {
                group = &mesh.AddFaceGroup();
                group->MaterialName = (quads / 64) % 2 ? "stone" : "metal";
                group->LightMapIndex = (quads / 64) % 4;
            }
            // a and b are neighbours in row y, c and d the same pair one row on. With 100 cells
            // the first quad is 0, 1, 101, 102.
            const int a = y * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
            group->VertexIndices.insert(group->VertexIndices.end(), {a, c, d, a, d, b});
        }
}

// An animated part: a ring-shaped body of about 300 triangles, 20 frames.
void AddPart(TGLActor& actor, float size) {
    // Each frame has 11 rows of 16 vertices, and 10 × 16 quads give 320 triangles. All frames keep
    // the same vertex order, so one index list serves them all.
    TMeshObject& mesh = actor.MeshObjects.Add();
    const int rings = 10, segments = 16;
    for (int f = 0; f < 20; ++f) {
        TMeshMorphTarget frame;
        for (int r = 0; r <= rings; ++r)
            for (int s = 0; s < segments; ++s) {
                const float a = static_cast<float>(s) / segments * 6.2832f, h = static_cast<float>(r) / rings;
                // The radius swings between 0.3 and 0.7 of size, and the frame number shifts the
                // wave along the body. Frame 19 is at phase 5.7, close to a full turn of 6.28, so
                // the loop back to frame 0 makes only a small jump.
                const float radius = size * (0.5f + 0.2f * std::sin(h * 6 + static_cast<float>(f) * 0.3f));
                frame.Vertices.emplace_back(std::cos(a) * radius, h * size * 2, std::sin(a) * radius);
                frame.Normals.emplace_back(std::cos(a), 0, std::sin(a));
            }
        mesh.MorphTargets.push_back(std::move(frame));
    }
    // The mesh's own arrays start as frame 0; the texture coordinates below are sized from them,
    // so this copy comes first.
    mesh.Vertices = mesh.MorphTargets[0].Vertices;
    mesh.Normals = mesh.MorphTargets[0].Normals;
    mesh.TexCoords.assign(mesh.Vertices.size(), glm::vec2(0.5f));
    auto& group = mesh.AddFaceGroup();
    group.MaterialName = "skin";
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // The remainder closes the ring: segment 15 joins back to segment 0 of the same row,
            // so no seam vertices are needed.
            const int a = r * segments + s, b = r * segments + (s + 1) % segments, c = a + segments, d = b + segments;
            // Counter-clockwise seen from outside, so culling keeps the near side.
            group.VertexIndices.insert(group.VertexIndices.end(), {a, d, b, a, c, d});
        }
    // Must be filled before SwitchToAnimation, which changes nothing for a name it does not find.
    actor.Animations = {{"RUN", 0, 19}};
    actor.AnimationMode = aamLoop;
    // At main's step of 1/60 s a frame lasts about 4.2 steps, so pictures mostly show blends of
    // two frames.
    actor.Interval = 70;
    actor.SwitchToAnimation("RUN");
}

// Resident memory in KB, to show whether frames leave anything behind.
long ResidentKb() {
    std::ifstream file("/proc/self/status");
    std::string line;
    // Skips the 6 characters of the label; atol then passes over the blanks and stops at the unit.
    while (std::getline(file, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    // Without such a line, as on a system that has no /proc, both readings are 0 and the growth
    // prints as 0.
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300;
    std::string pngPath;
    TGLMinFilter minFilter = miLinearMipmapLinear;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--png" && i + 1 < argc) {
            pngPath = argv[++i];
        } else if (arg == "--min-filter" && i + 1 < argc) {
            const std::string name = argv[++i];
            if (name == "trilinear") {
                minFilter = miLinearMipmapLinear;
            } else if (name == "lmn") {
                minFilter = miLinearMipmapNearest;
            } else if (name == "linear") {
                minFilter = miLinear;
            } else {
                // An unknown filter ends the run with code 2 before any drawing context exists;
                // code 1 is kept for a picture that cannot be written.
                std::fprintf(stderr, "render_bench: unknown filter %s (trilinear, lmn, linear)\n", name.c_str());
                return 2;
            }
        } else {
            // At least one frame, because the averages divide by this count; text that is not a
            // number reads as 0 and becomes 1.
            frames = std::max(1, std::atoi(argv[i]));
        }
    }
    // Taken before the context is made, so the first-frame time covers context, scene building and
    // uploads.
    const auto launched = std::chrono::steady_clock::now();
    // Declared before the target and the renderer, so it is destroyed after them.
    render::OffscreenContext context;
    render::RenderTarget target(800, 600);
    render::Renderer renderer;
    TGLScene scene;
    scene.VisibilityCulling = TGLVisibilityCulling::vcObjectBased;
    TGLMaterialLibrary textures, lightmaps, skins;
    textures.AddTextureMaterial("stone", Checker(128, 200, 120)).Tag = 1;
    textures.AddTextureMaterial("metal", Checker(128, 160, 90)).Material.Texture.TextureMode = tmReplace;
    // The darker squares are 120, 150, 180 and 210 for the four lightmaps, all within a byte.
    for (int i = 0; i < 4; ++i)
        lightmaps.AddTextureMaterial(std::to_string(i), Checker(64, 255, static_cast<std::uint8_t>(120 + i * 30)));
    skins.AddTextureMaterial("skin", Checker(64, 230, 180));
    skins.AddTextureMaterial("flash", Checker(16, 255, 128)).Material.BlendingMode = bmAdditive;

    // The skins are left out and keep the default filter, so the option changes the level alone.
    for (TGLMaterialLibrary* library : {&textures, &lightmaps})
        for (int i = 0; i < library->Count(); ++i) library->Materials(i).Material.Texture.MinFilter = minFilter;

    auto& level = scene.Objects().AddNewChild<TGLFreeForm>();
    level.MaterialLibrary = &textures;
    level.LightmapLibrary = &lightmaps;
    AddLevel(level, 100);  // 20 000 triangles
    for (int i = 0; i < 10; ++i) {
        auto& body = scene.Objects().AddNewChild<TGLDummyCube>();
        // Integer division splits the ten characters into two rows of five: x from -80 to 80, z at
        // -20 and 20.
        body.Position = {static_cast<float>(i % 5) * 40 - 80, 20, static_cast<float>(i / 5) * 40 - 20};
        TGLBaseSceneObject* parent = &body;
        for (int part = 0; part < 4; ++part) {
            auto& actor = parent->AddNewChild<TGLActor>();
            actor.MaterialLibrary = &skins;
            AddPart(actor, part == 0 ? 6.0f : 4.0f);
            actor.Position = {0, part == 0 ? 0.0f : 8.0f, 0};
            // Each part hangs from the one before, so the offsets add up: the four parts stand at
            // heights 20, 28, 36 and 44, and every matrix depends on the chain above it.
            parent = &actor;
        }
    }
    for (int i = 0; i < 20; ++i) {
        auto& sprite = scene.Objects().AddNewChild<TGLSprite>();
        sprite.Width = sprite.Height = 30;
        // Sprites 30 wide stand 10 apart, so neighbours overlap and the same pixels are blended
        // several times.
        sprite.Position = {static_cast<float>(i) * 10 - 100, 40, 0};
        sprite.Material.MaterialLibrary = &skins;
        sprite.Material.LibMaterialName = "flash";
    }
    auto& light = scene.Objects().AddNewChild<TGLLightSource>();
    light.LightStyle = lsOmni;
    light.Position = {0, 200, 100};
    auto& target3 = scene.Objects().AddNewChild<TGLDummyCube>();
    auto& camera = scene.Objects().AddNewChild<TGLCamera>();
    camera.Position = {0, 120, 260};
    camera.TargetObject = &target3;
    camera.FocalLength = 65;
    camera.CameraStyle = csInfinitePerspective;
    TGLCadencer cadencer;
    cadencer.Scene = &scene;
    // Animation advances by the same amount per frame however fast the machine draws, so runs of
    // equal length go through the same poses.
    cadencer.SetFixedStep(1.0 / 60.0);

    render::RenderOptions options;
    target.Bind();
    // Drawn outside the timed part, so that the uploads do not lower the frame rate.
    renderer.Render(scene, &camera, 800, 600, options);  // uploads
    target.ReadPixels();                                 // waits for the first frame
    const double firstFrameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - launched).count();
    // Also the baseline that is subtracted later, which keeps the CPU time of the setup out of the
    // per-frame figure.
    const double firstFrameCpu = common::ProcessCpuSeconds();
    const long residentBefore = ResidentKb();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        cadencer.Progress();
        renderer.Render(scene, &camera, 800, 600, options);
    }
    // Has to come before the clock is read: draw calls may return while work is still queued, and
    // the time would then be too short. The loop itself reads nothing back, so the wait is paid
    // once.
    const Image last = target.ReadPixels();  // waits for the last frame to finish
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpuSeconds = common::ProcessCpuSeconds() - firstFrameCpu;
    const long residentGrowth = ResidentKb() - residentBefore;
    // The goal is only printed; a slower run still ends with code 0.
    std::printf("render_bench: %d frames at 800x600, %lld triangles per frame, %.1f frames per second (goal 150)\n",
                frames, renderer.TrianglesDrawn(), frames / seconds);
    std::printf(
        "render_bench: %.2f ms wall and %.2f ms CPU (all threads) per frame; first frame after %.0f ms "
        "(%.0f ms CPU); load average %s\n",
        seconds * 1000.0 / frames, cpuSeconds * 1000.0 / frames, firstFrameSeconds * 1000.0, firstFrameCpu * 1000.0,
        common::LoadAverage().c_str());
    std::printf("render_bench: resident memory grew by %ld KB over the timed frames\n", residentGrowth);
    // Written after all measurements, so encoding the picture affects none of the figures.
    if (!pngPath.empty() && !render::WriteScreenshot(pngPath, last)) {
        std::fprintf(stderr, "render_bench: cannot write %s\n", pngPath.c_str());
        return 1;
    }
    return 0;
}
