/*
 * Sets up the backdrop: two domes pitched opposite ways, both lowered by 15 and both starting from
 * one shared horizon colour, so they meet without a seam.
 */
#include "uSkyEarth.h"

#include <stdexcept>

#include "scene/core/scene.h"

namespace rolvane {

namespace {

constexpr scene::TColorVector kHorizon{0.85f, 0.85f, 0.95f, 1.0f};

scene::TGLSkyDome& AddDome(scene::TGLScene& scene, int place, float pitch, const scene::TColorVector& middle,
                           const scene::TColorVector& pole) {
    auto& dome = scene.Objects().AddNewChild<scene::TGLSkyDome>();
    dome.MoveTo(place);
    dome.SetPitchAngle(pitch);
    dome.Position.y = -15.0f;
    dome.Bands.clear();
    dome.Bands.push_back({0.0f, 15.0f, kHorizon, middle, 12, 1});
    // Starts at the angle and colour where the first band ends, so no edge shows at 15 degrees.
    dome.Bands.push_back({15.0f, 90.0f, middle, pole, 12, 4});
    return dome;
}

}  // namespace

TSkyEarth::TSkyEarth(scene::TGLCadencer& cadencer) {
    if (!cadencer.Scene) throw std::logic_error("TSkyEarth: the cadencer has no scene");
    Sky = &AddDome(*cadencer.Scene, 0, 90.0f, {0.22f, 0.69f, 0.87f, 1.0f}, {0.196078f, 0.6f, 0.8f, 1.0f});
    // Added after the sky has taken place 0, so inserting at 1 leaves the sky first.
    Earth = &AddDome(*cadencer.Scene, 1, -90.0f, {0.65f, 0.5f, 0.39f, 1.0f}, {0.35f, 0.16f, 0.14f, 1.0f});
}

}  // namespace rolvane
