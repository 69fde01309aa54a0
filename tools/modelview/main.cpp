// modelview: shows a model lit and textured, plays its animations and
// writes screenshots without a display.
//
//   modelview FILE|PLAYER_FOLDER [--anim NAME] [--texture PICTURE]
//             [--screenshot OUT.png] [--frames N] [--size WxH]
//
// FILE is an MD3, 3DS or (when built with the shooter) OBSP file; a folder
// with lower.md3, upper.md3 and head.md3 is shown as a joined player model.
// With --screenshot the model is stepped N frames (default 10) of 1/30 s
// offscreen and the picture written as PNG; otherwise a window opens (Esc
// closes it, the model turns slowly).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <glm/geometric.hpp>

#include "common/key_characters.h"
#include "model_setup.h"
#include "scene/core/cadencer.h"
#include "scene/core/timers.h"
#include "scene/render/screenshot.h"
#include "scene/viewer/viewer.h"

#ifdef MODELVIEW_WITH_OBSP
#include "GLFileOBSP.h"
#endif

using namespace scene;

namespace {

struct Options {
    std::string file, anim, texture, screenshot;
    int frames = 10;
    int width = 800, height = 600;
};

// Returns false for an unknown option, a second file name, a malformed size or values out of
// range; the caller then prints the usage text. Defaults stay in place for options that are not
// given.
bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the following argument and moves i past it, so the loop does not see the value as
        // an option. At the end of the list it gives an empty string.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--anim")
            options.anim = next();
        else if (arg == "--texture")
            options.texture = next();
        else if (arg == "--screenshot")
            options.screenshot = next();
        else if (arg == "--frames")
            options.frames = std::atoi(next().c_str());
        else if (arg == "--size") {
            const std::string size = next();
            // Both numbers must be read: "640x480" gives 2, while "640" gives 1 and is refused.
            if (std::sscanf(size.c_str(), "%dx%d", &options.width, &options.height) != 2) return false;
        } else if (!arg.empty() && arg[0] != '-' && options.file.empty())
            options.file = arg;
        else
            return false;
    }
    return !options.file.empty() && options.width > 0 && options.height > 0 && options.frames >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: modelview FILE|PLAYER_FOLDER [--anim NAME] [--texture PICTURE] [--screenshot OUT.png] "
                     "[--frames N] [--size WxH]\n");
        return 2;
    }
#ifdef MODELVIEW_WITH_OBSP
    krellshot::RegisterOBSPVectorFile();
#endif
    try {
        // The presence of an output name alone decides between the offscreen run and the window.
        const bool headless = !options.screenshot.empty();
        TGLScene scene;
        ShownModel model;
        LoadShownModel(scene, options.file, options.texture, model);
        // An unknown animation is reported but does not stop the program.
        if (!options.anim.empty() && !StartAnimation(model, options.anim))
            std::fprintf(stderr, "modelview: no animation \"%s\"\n", options.anim.c_str());

        // Camera and light framed on the model's bounds.
        const glm::vec3 centre = (model.boundsMin + model.boundsMax) * 0.5f;
        // The radius is half the diagonal of the bounds. The floor of 0.01 matters for a model
        // whose vertices all coincide: with a radius of zero the camera would sit on its own
        // target and the view depth would be zero.
        const float radius = std::max(0.5f * glm::length(model.boundsMax - model.boundsMin), 0.01f);
        auto& target = scene.Objects().AddNewChild<TGLDummyCube>();
        target.Position = centre;
        auto& camera = scene.Objects().AddNewChild<TGLCamera>();
        // The focal length grows with the width, 60 at 640 pixels and 75 at 800, so the horizontal
        // field of view stays the same.
        camera.FocalLength = static_cast<float>(options.width) * 60.0f / 640.0f;
        camera.TargetObject = &target;
        // The offset has a length of about 1.93 * 1.25 = 2.4 radii, which keeps the camera outside
        // the model whatever its size.
        camera.Position = centre + glm::vec3(0.9f, 0.6f, 1.6f) * (radius * 1.25f);
        camera.DepthOfView = radius * 20.0f;
        camera.NearPlaneBias = radius * 0.05f;
        // As a child of the camera the light is placed relative to it, so the side facing the
        // viewer stays lit.
        auto& light = camera.AddNewChild<TGLLightSource>();
        light.LightStyle = lsOmni;
        light.Position = {radius, radius, 0};

        viewer::TGLSceneViewer view(headless ? viewer::TViewerMode::Headless : viewer::TViewerMode::Window,
                                    "modelview - " + options.file, options.width, options.height);
        view.Scene = &scene;
        view.Camera = &camera;
        view.Buffer.BackgroundColor = {0.18f, 0.2f, 0.24f, 1.0f};
        view.Buffer.AmbientColor = {0.35f, 0.35f, 0.35f, 1.0f};
        view.OnKeyPress = [&](char key) {
            if (key == common::kEscapeCharacter) std::exit(0);
        };
        // Uses the same formula as the initial setup; the two must be changed together.
        view.OnResize = [&](int width, int) { camera.FocalLength = static_cast<float>(width) * 60.0f / 640.0f; };

        TGLCadencer cadencer;
        cadencer.Scene = &scene;
        // A fixed step makes the screenshot independent of the machine's speed: the default 10
        // frames always advance the animation by a third of a second.
        if (headless) cadencer.SetFixedStep(1.0 / 30.0);
        cadencer.OnProgress = [&](TGLCadencer&, double delta, double) {
            // The tags move with the animation, so torso and head have to be placed again on each
            // step.
            AttachPlayerParts(model);
            // Scaling by delta keeps the turning speed independent of the frame rate. Screenshots
            // skip the turn, so they show the model from a constant side.
            if (!headless) model.root->Turn(static_cast<float>(delta * 20.0));
        };
        if (headless) {
            for (int i = 0; i < options.frames; ++i) cadencer.Progress();
            // Brings the joints in line with the final animation state before the picture is
            // taken. With --frames 0 the loop does not run, and this is the only placement after
            // StartAnimation.
            AttachPlayerParts(model);
            view.Render();
            if (!render::WriteScreenshot(options.screenshot, view.Screenshot())) {
                std::fprintf(stderr, "modelview: cannot write %s\n", options.screenshot.c_str());
                return 1;
            }
            return 0;
        }
        // Timers and animation advance before drawing, so each picture shows the current state.
        // The loop ends once ProcessEvents returns false.
        while (view.ProcessEvents()) {
            DispatchTimers();
            cadencer.Progress();
            view.Render();
        }
        return 0;
    } catch (const std::exception& error) {
        // Loading errors thrown as exceptions end up here and give exit code 1; wrong arguments
        // give 2.
        std::fprintf(stderr, "modelview: %s\n", error.what());
        return 1;
    }
}
