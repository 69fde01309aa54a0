// Particles and shadow volumes drawn offscreen and checked pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <glm/geometric.hpp>

#include "scene/core/cadencer.h"
#include "scene/core/mesh.h"
#include "scene/effects/effects_render.h"
#include "scene/effects/particle_fx.h"
#include "scene/effects/shadow_volume.h"
#include "scene/render/offscreen_context.h"
#include "scene/render/render_target.h"
#include "scene/render/renderer.h"
#include "scene/render/screenshot.h"
#include "shooter_smoke.h"
#include "test_box.h"

namespace scene::effects {
namespace {

constexpr int kSize = 128;

struct Rgb {
    int r, g, b;
    int Sum() const { return r + g + b; }
};

class EffectsPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEffectRenderers();
        context_ = std::make_unique<render::OffscreenContext>();
        target_ = std::make_unique<render::RenderTarget>(kSize, kSize);
        renderer_ = std::make_unique<render::Renderer>();
        camera_ = &scene_.Objects().AddNewChild<TGLCamera>();
        camera_->FocalLength = kSize * 60.0f / 640.0f;  // a 60° view
        camera_->DepthOfView = 500;
    }

    void LookFrom(const glm::vec3& eye, const glm::vec3& at) {
        camera_->Position = eye;
        camera_->Direction = glm::normalize(at - eye);
        camera_->Up = {0, 1, 0};
    }

    void Draw(const std::string& name, render::RenderOptions options = {}) {
        target_->Bind();
        renderer_->Render(scene_, camera_, kSize, kSize, options);
        picture_ = target_->ReadPixels();
        const char* dir = std::getenv("EFFECTS_SCREENSHOT_DIR");
        render::WriteScreenshot(std::string(dir ? dir : ".") + "/effects_" + name + ".png", picture_);
    }

    Rgb At(int x, int y) const {
        x = std::clamp(x, 0, kSize - 1);
        y = std::clamp(y, 0, kSize - 1);
        const std::size_t i = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4;
        return {picture_.pixels[i], picture_.pixels[i + 1], picture_.pixels[i + 2]};
    }

    // Where a world point lands in the picture (rows from the top).
    Rgb AtWorld(const glm::vec3& p) const {
        const glm::vec4 clip = camera_->ProjectionMatrix(kSize, kSize) * camera_->ViewMatrix() * glm::vec4(p, 1.0f);
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * kSize, y = (1.0f - (clip.y / clip.w * 0.5f + 0.5f)) * kSize;
        return At(static_cast<int>(x), static_cast<int>(y));
    }

    std::unique_ptr<render::OffscreenContext> context_;
    std::unique_ptr<render::RenderTarget> target_;
    std::unique_ptr<render::Renderer> renderer_;
    TGLScene scene_;
    TGLCamera* camera_ = nullptr;
    formats::Image picture_;
};

TEST_F(EffectsPictureTest, ParticlesTrailAMovingSourceAndFadeAfterTheirLife) {
    LookFrom({0, 0, 50}, {0, 0, 0});
    TGLCadencer cadencer;
    cadencer.Scene = &scene_;
    cadencer.SetFixedStep(1.0 / 60.0);
    TGLPerlinPFXManager smoke;
    SetUpShooterSmoke(smoke, 6, 1.5f);
    smoke.SetCadencer(&cadencer);
    auto& fx = scene_.Objects().AddNewChild<TGLParticleFXRenderer>();
    smoke.SetRenderer(&fx);
    auto& bullet = scene_.Objects().AddNewChild<TGLDummyCube>();
    auto& source = bullet.GetOrCreateEffect<TGLSourcePFXEffect>();
    source.SetManager(&smoke);
    source.ParticleInterval = 0.01;
    source.VelocityMode = svmRelative;
    source.DispersionMode = sdmIsotropic;
    source.PositionMode = spmRelative;
    source.RotationDispersion = 10;
    source.PositionDispersion = 1;
    source.VelocityDispersion = 1;
    source.DisabledIfOwnerInvisible = true;
    // 1.5 s from x = -20 to x = 20.
    for (int step = 0; step <= 90; ++step) {
        bullet.Position = {-20.0f + 40.0f * static_cast<float>(step) / 90.0f, 0, 0};
        cadencer.Progress();
    }
    EXPECT_GT(smoke.Particles().size(), 90u);
    Draw("particle_trail");
    const Rgb head = AtWorld({20, 0, 0});
    const Rgb middle = AtWorld({0, 0, 0});
    const Rgb start = AtWorld({-20, 0, 0});
    EXPECT_GT(head.Sum(), 150);
    EXPECT_GT(middle.Sum(), 150);
    EXPECT_GE(head.r, head.b);       // warm smoke
    EXPECT_LT(start.Sum(), 10);      // emitted more than a second ago: gone
    EXPECT_LT(At(64, 4).Sum(), 10);  // far from the path

    // Hidden, the source stops; after a life time the picture is empty.
    bullet.Visible = false;
    for (int step = 0; step < 70; ++step) cadencer.Progress();
    EXPECT_TRUE(smoke.Particles().empty());
    Draw("particle_gone");
    EXPECT_LT(AtWorld({20, 0, 0}).Sum(), 10);
}

// A floor square under a shadow volume, a box above it and a light off to
// the +x side, so the shadow falls to the -x side of the box.
class ShadowPictureTest : public EffectsPictureTest {
protected:
    void SetUp() override {
        EffectsPictureTest::SetUp();
        LookFrom({0, 40, 30}, {0, 0, 0});
        light_ = &scene_.Objects().AddNewChild<TGLLightSource>();
        light_->LightStyle = lsOmni;
        light_->Position = {15, 20, 0};
        volume_ = &scene_.Objects().AddNewChild<TGLShadowVolume>();
        volume_->Active = true;
        volume_->Capping = svcNever;
        volume_->Mode = svmDarkening;
        volume_->Options.svoScissorClips = true;
        volume_->Options.svoWorldScissorClip = true;
        auto& floor = volume_->AddNewChild<TGLFreeForm>();
        TMeshObject& mesh = floor.MeshObjects.Add();
        mesh.Vertices = {{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}};
        mesh.AddFaceGroup().VertexIndices = {0, 1, 2, 0, 2, 3};
        floor.Material.FrontProperties.Diffuse = {1, 1, 1, 1};
        box_ = &scene_.Objects().AddNewChild<TGLFreeForm>();
        scene::testing::AddCube(*box_, 2.0f);
        box_->Position = {0, 5, 0};
        box_->Material.FrontProperties.Diffuse = {0.2f, 0.4f, 1.0f, 1};
        box_->BuildSilhouetteConnectivityData();
        volume_->AddLight();
        volume_->AddLight(light_);
        volume_->AddCaster(*box_, 0.0f, scmAlways);
        options_.lighting = false;  // flat colours: the darkening is all that changes
    }

    TGLLightSource* light_ = nullptr;
    TGLShadowVolume* volume_ = nullptr;
    TGLFreeForm* box_ = nullptr;
    render::RenderOptions options_;
};

TEST_F(ShadowPictureTest, TheBoxDarkensTheFloorAwayFromTheLight) {
    // The box's centre seen from the light lands at x = -5 on the floor.
    const glm::vec3 inShadow{-5, 0, 0}, lit{8, 0, 0}, litFar{-5, 0, 12};
    Draw("shadow_on", options_);
    const Rgb shadow = AtWorld(inShadow);
    EXPECT_NEAR(shadow.r, 128, 12);  // half darkened white
    EXPECT_GT(AtWorld(lit).r, 240);
    EXPECT_GT(AtWorld(litFar).r, 240);
    const Rgb boxTop = AtWorld({0, 7, 0});
    EXPECT_GT(boxTop.b, 200);  // the caster itself is drawn after, undimmed
}

TEST_F(ShadowPictureTest, NoShadowWithoutAnActiveVolumeAShiningLightOrACaster) {
    const glm::vec3 inShadow{-5, 0, 0};
    struct Case {
        const char* name;
        bool active, shining, casterVisible;
        TGLShadowCastingMode mode;
    };
    const Case cases[] = {
        {"inactive", false, true, true, scmAlways},
        {"light_off", true, false, true, scmAlways},
        {"hidden_caster", true, true, false, scmVisible},
    };
    for (const Case& c : cases) {
        volume_->Active = c.active;
        light_->Shining = c.shining;
        box_->Visible = c.casterVisible;
        volume_->Occluders[0].CastingMode = c.mode;
        Draw(std::string("shadow_") + c.name, options_);
        EXPECT_GT(AtWorld(inShadow).r, 240) << c.name;
    }
    // A hidden caster in always mode still casts.
    volume_->Active = true;
    light_->Shining = true;
    volume_->Occluders[0].CastingMode = scmAlways;
    Draw("shadow_hidden_caster_always", options_);
    EXPECT_NEAR(AtWorld(inShadow).r, 128, 12);
}

// Cutting the volumes to the receivers and the eye, which the world clip
// turns on, must not change a pixel: each light and caster placement is
// drawn both ways over a floor that fills the view.
TEST_F(ShadowPictureTest, CuttingVolumesToTheReceiversChangesNoPixel) {
    auto& floor = static_cast<TGLFreeForm&>(volume_->Children(0));
    floor.MeshObjects[0].Vertices = {{-400, 0, -400}, {-400, 0, 400}, {400, 0, 400}, {400, 0, -400}};
    floor.MeshObjects[0].GeometryChanged();
    struct Case {
        const char* name;
        TLightStyle style;
        glm::vec3 light;  // position, or direction for a parallel light
        glm::vec3 box;
        std::optional<glm::vec3> shadowed;  // a floor point in shadow, if any
    };
    const Case cases[] = {
        {"above_side", lsOmni, {15, 20, 0}, {0, 5, 0}, glm::vec3(-5, 0, 0)},
        {"low_side", lsOmni, {40, 10, 0}, {0, 5, 0}, glm::vec3(-25, 0, 0)},
        {"towards_eye", lsOmni, {0, 5, -30}, {0, 5, 0}, std::nullopt},
        {"parallel", lsParallel, {-1, -1, 0}, {0, 5, 0}, glm::vec3(-5, 0, 0)},
        {"caster_out_of_view", lsOmni, {0, 80, 0}, {0, 60, 0}, glm::vec3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        light_->LightStyle = c.style;
        light_->Position = c.style == lsParallel ? glm::vec3(0, 50, 0) : c.light;
        light_->Direction = glm::normalize(c.light);
        box_->Position = c.box;
        volume_->Options.svoWorldScissorClip = false;
        Draw(std::string("shadow_whole_") + c.name, options_);
        const formats::Image whole = picture_;
        volume_->Options.svoWorldScissorClip = true;
        Draw(std::string("shadow_cut_") + c.name, options_);
        if (c.shadowed) {
            EXPECT_NEAR(AtWorld(*c.shadowed).r, 128, 12) << c.name;
        }
        int differing = 0;
        for (std::size_t i = 0; i < whole.pixels.size(); ++i) differing += whole.pixels[i] != picture_.pixels[i];
        EXPECT_EQ(differing, 0) << c.name;
    }
}

}  // namespace
}  // namespace scene::effects
