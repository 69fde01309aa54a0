// A demo scene that exercises everything together: a body walks along a
// floor mesh under DCE physics, jumps, then slides to a stop, trailing
// smoke and casting a stencil shadow. Pictures of each phase go to
// EFFECTS_SCREENSHOT_DIR (or the working folder).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>

#include "scene/core/cadencer.h"
#include "scene/core/mesh.h"
#include "scene/dce/dce_behaviours.h"
#include "scene/effects/effects_render.h"
#include "scene/effects/particle_fx.h"
#include "scene/effects/shadow_volume.h"
#include "scene/render/offscreen_context.h"
#include "scene/render/render_target.h"
#include "scene/render/renderer.h"
#include "scene/render/screenshot.h"
#include "../tests/shooter_smoke.h"
#include "test_box.h"

namespace scene::effects {
namespace {

using scene::testing::AddBox;

constexpr int kWidth = 320, kHeight = 200;
// With 0.02 s steps this adds 3 units per second in each step, before friction.
constexpr float kPush = 150.0f;  // units per second squared, each step

// Step advances the scene, Picture renders it and keeps the pixels, and Brightness reads those
// pixels through the camera as it stands. Brightness is therefore valid only after a Picture call,
// with the camera unmoved since.
class EffectsDemo : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEffectRenderers();
        physics_.Gravity = -60.0f;
        cadencer_.Scene = &scene_;
        cadencer_.SetFixedStep(0.02);

        camera_ = &scene_.Objects().AddNewChild<TGLCamera>();
        camera_->Position = {0, 14, 48};
        camera_->Direction = glm::normalize(glm::vec3(0, -14, -48));
        camera_->FocalLength = kWidth * 50.0f / 640.0f;
        camera_->DepthOfView = 500;
        light_ = &scene_.Objects().AddNewChild<TGLLightSource>();
        light_->LightStyle = lsOmni;
        light_->Position = {0, 20, 20};

        // The floor receives shadows: it is drawn by the volume.
        volume_ = &scene_.Objects().AddNewChild<TGLShadowVolume>();
        volume_->Capping = svcNever;
        volume_->Mode = svmDarkening;
        volume_->Options.svoScissorClips = volume_->Options.svoWorldScissorClip = true;
        auto& floor = volume_->AddNewChild<TGLFreeForm>();
        // Centre and half extents: the top lies at y = 0 and the floor runs from x = -30 to 30. A
        // body of radius 1 therefore rests with its centre at y = 1.
        AddBox(floor.MeshObjects.Add(), {0, -1, 0}, {30, 1, 8});
        floor.Material.FrontProperties.Diffuse = {0.55f, 0.7f, 0.45f, 1};
        auto& floorBody = dce::GetOrCreateDCEStatic(floor);
        // The triangles are copied from the mesh here, so the box must already have been added.
        dce::SetFreeformFromMesh(floorBody, floor, 3);
        floorBody.Friction = 10.0f;
        floorBody.SetManager(&physics_);

        // The body: an ellipsoid collider with a box to show it.
        body_ = &scene_.Objects().AddNewChild<TGLDummyCube>();
        body_->Position = {-22, 3, 0};
        dynamic_ = &dce::GetOrCreateDCEDynamic(*body_);
        dynamic_->Size = glm::vec3(1.0f);
        dynamic_->Friction = 1.0f;
        dynamic_->SetManager(&physics_);
        auto& look = body_->AddNewChild<TGLFreeForm>();
        AddBox(look.MeshObjects.Add(), {0, 0, 0}, glm::vec3(0.9f));
        look.Material.FrontProperties.Diffuse = {0.9f, 0.35f, 0.2f, 1};
        look.BuildSilhouetteConnectivityData();
        volume_->AddLight(light_);
        volume_->AddCaster(look, 0.0f, scmAlways);

        SetUpShooterSmoke(smoke_, 7, 0.6f);
        smoke_.SetCadencer(&cadencer_);
        // Added to the tree after the volume and the body, so that the blended smoke is drawn over
        // them.
        auto& fx = scene_.Objects().AddNewChild<TGLParticleFXRenderer>();
        smoke_.SetRenderer(&fx);
        auto& source = body_->GetOrCreateEffect<TGLSourcePFXEffect>();
        source.SetManager(&smoke_);
        source.ParticleInterval = 0.05;
        source.DispersionMode = sdmIsotropic;
        source.PositionDispersion = 0.5f;
        source.VelocityDispersion = 1.0f;
        source.RotationDispersion = 10.0f;
        source.DisabledIfOwnerInvisible = true;
        // Emission waits for the walking phase, or the landing steps would add to the particle
        // count checked there.
        source.Enabled = false;  // from the first step on
        source_ = &source;

        context_ = std::make_unique<render::OffscreenContext>();
        target_ = std::make_unique<render::RenderTarget>(kWidth, kHeight);
        renderer_ = std::make_unique<render::Renderer>();
    }

    void Step(int steps, const glm::vec3& push = glm::vec3(0.0f)) {
        for (int i = 0; i < steps; ++i) {
            if (push != glm::vec3(0.0f)) dynamic_->ApplyAccel(push);
            cadencer_.Progress();
            // Only ever grows, so a test that measures one jump must reset it first.
            highest_ = std::max(highest_, body_->Position.y);
        }
    }

    void Picture(const std::string& name) {
        // The camera keeps the body in the middle, seen from the side.
        camera_->Position = {body_->Position.x, 9, 24};
        // From (x, 9, 24) this direction passes through (x, 1, 0), the centre of a body resting on
        // the floor.
        camera_->Direction = glm::normalize(glm::vec3(0, -8, -24));
        target_->Bind();
        render::RenderOptions options;
        options.background = {0.35f, 0.5f, 0.75f, 1};
        options.ambient = {0.35f, 0.35f, 0.35f, 1};
        renderer_->Render(scene_, camera_, kWidth, kHeight, options);
        picture_ = target_->ReadPixels();
        const char* dir = std::getenv("EFFECTS_SCREENSHOT_DIR");
        render::WriteScreenshot(std::string(dir ? dir : ".") + "/effects_demo_" + name + ".png", picture_);
    }

    // Sums red, green and blue of the pixel that shows a world point. Dividing by w gives -1 to 1,
    // which maps to the picture size with y turned over, as row 0 is the top: the view's centre
    // lands on pixel (160, 100), index (100 * 320 + 160) * 4 = 128640. The point must lie in front
    // of the camera; one outside the frame reads an edge pixel.
    int Brightness(const glm::vec3& world) const {
        const glm::vec4 clip =
            camera_->ProjectionMatrix(kWidth, kHeight) * camera_->ViewMatrix() * glm::vec4(world, 1.0f);
        const int x = std::clamp(static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kWidth), 0, kWidth - 1);
        const int y = std::clamp(static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * kHeight), 0, kHeight - 1);
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
        return picture_.pixels[i] + picture_.pixels[i + 1] + picture_.pixels[i + 2];
    }

    TGLScene scene_;
    TGLCadencer cadencer_;
    physics::TGLDCEManager physics_;
    TGLPerlinPFXManager smoke_;
    TGLCamera* camera_ = nullptr;
    TGLLightSource* light_ = nullptr;
    TGLShadowVolume* volume_ = nullptr;
    TGLDummyCube* body_ = nullptr;
    TGLSourcePFXEffect* source_ = nullptr;
    physics::TGLDCEDynamic* dynamic_ = nullptr;
    float highest_ = -1e9f;
    // Members are destroyed in reverse order, so the renderer and the target go before the context
    // they were made under.
    std::unique_ptr<render::OffscreenContext> context_;
    std::unique_ptr<render::RenderTarget> target_;
    std::unique_ptr<render::Renderer> renderer_;
    formats::Image picture_;
};

TEST_F(EffectsDemo, BodyWalksJumpsAndSlidesWithSmokeAndAShadow) {
    Step(40);  // lands on the floor
    ASSERT_TRUE(dynamic_->InGround());
    const float groundY = body_->Position.y;
    EXPECT_NEAR(groundY, 1.0f, 0.1f);
    Picture("1_standing");
    // The shadow falls on the floor beside the body, away from the light.
    const glm::vec3 away = body_->Position - light_->Position;
    // Follows the ray from the light through the body's centre down to y = 0. With the body at
    // (-22, 1, 0), away is (-22, -19, -20) and the factor 1 / 19, giving about (-23.2, 0, -1.05);
    // the last term moves 0.6 further from the body.
    const glm::vec3 shadowSpot = body_->Position + away * (groundY / -away.y) + glm::vec3(-0.6f, 0, 0);
    const int shaded = Brightness(shadowSpot);
    const int open = Brightness(shadowSpot + glm::vec3(0, 0, 4));
    EXPECT_LT(shaded, open * 3 / 4);

    const float startX = body_->Position.x;
    source_->Enabled = true;
    Step(50, {kPush, 0, 0});  // walk
    const float walked = body_->Position.x - startX;
    EXPECT_GT(walked, 3.0f);
    EXPECT_EQ(smoke_.Particles().size(), 20u);  // one every 0.05 s for a second, none dead yet
    Picture("2_walking");

    // Drops the height kept from the fall at the start, so the peak belongs to the jump alone.
    highest_ = body_->Position.y;
    dynamic_->Jump(5, 20);
    // At speed 20 the rise of 5 takes 0.25 s; these 0.2 s end about 4 units up, still rising.
    Step(10, {kPush, 0, 0});
    Picture("3_jumping");
    EXPECT_FALSE(dynamic_->InGround());
    // Even if the body leaves the rise at full speed, it coasts 3.3 units higher in 0.33 s and
    // falls 8.3 in 0.53 s, well inside these 1.2 s.
    Step(60, {kPush, 0, 0});  // up 5 at speed 20, on under gravity, down again
    EXPECT_GT(highest_, groundY + 4.5f);
    EXPECT_TRUE(dynamic_->InGround());

    // No push: friction slows the body to a stop.
    const float releasedX = body_->Position.x;
    Step(10);
    EXPECT_GT(body_->Position.x, releasedX);
    Picture("4_sliding");
    Step(100);
    EXPECT_NEAR(glm::length(dynamic_->Speed()), 0.0f, 0.05f);
    const float stoppedX = body_->Position.x;
    Step(10);
    // Compared almost exactly, so even a slow creep after the stop would fail.
    EXPECT_FLOAT_EQ(body_->Position.x, stoppedX);
    Picture("5_stopped");
    std::printf("walked %.2f, jump peak %.2f above the floor, stopped at x %.2f\n", walked, highest_ - groundY,
                stoppedX);
}

}  // namespace
}  // namespace scene::effects
