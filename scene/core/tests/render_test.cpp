// Pictures drawn offscreen and checked pixel by pixel.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "scene/core/mesh.h"
#include "scene/render/offscreen_context.h"
#include "scene/render/render_target.h"
#include "scene/render/renderer.h"
#include "scene/render/screenshot.h"
#include "scene/render/texture_anisotropy.h"
#include "test_files.h"
#include "test_box.h"

namespace scene::render {
namespace {

using scene::testing::AddCube;

// Pictures are square, so one constant serves as width, height and row length.
constexpr int kSize = 128;

// Channels are widened to int so that sums and differences such as top.r + 100 cannot wrap as they
// would in a byte.
struct Rgb {
    int r, g, b;
};

class RenderTest : public ::testing::Test {
protected:
    // Runs before each test, so every test starts with a fresh context, renderer and scene. The
    // context has to come first, because creating the target and the renderer needs a current
    // OpenGL context. The camera stands at z = 10 looking down -z, so geometry at z = 0 is 10
    // units away.
    void SetUp() override {
        context_ = std::make_unique<OffscreenContext>();
        target_ = std::make_unique<RenderTarget>(kSize, kSize);
        renderer_ = std::make_unique<Renderer>();
        camera_ = &scene_.Objects().AddNewChild<TGLCamera>();
        camera_->Position = {0, 0, 10};
        camera_->Direction = {0, 0, -1};
        // The focal length shrinks with the picture width, here 128 * 60 / 640 = 12, which keeps
        // the horizontal angle. At z = 0 one unit then spans roughly 9.6 pixels, which is where
        // the sample positions in the tests come from.
        camera_->FocalLength = kSize * 60.0f / 640.0f;  // the field of view of 60 at 640
        camera_->DepthOfView = 100;
    }

    // Renders the scene, reads the pixels back into picture_ and saves them under the given name
    // for looking at. At() reads the latest picture, so samples needed from an earlier one must be
    // taken before the next Draw(). Names should differ between draws, or a later picture replaces
    // the earlier one on disk.
    void Draw(const std::string& name, RenderOptions options = {}) {
        target_->Bind();
        renderer_->Render(scene_, camera_, kSize, kSize, options);
        picture_ = target_->ReadPixels();
        WriteScreenshot(testing::TestFolder() + name + ".png", picture_);
    }

    // Pixels lie row by row from the top, four bytes each, and alpha is dropped. At(2, 2) starts
    // at byte (2 * 128 + 2) * 4 = 1032. Both coordinates must lie within 0 to kSize - 1.
    Rgb At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4;
        return {picture_.pixels[i], picture_.pixels[i + 1], picture_.pixels[i + 2]};
    }

    // Builds an opaque picture of one colour, w * h * 4 bytes in the layout At() reads. With a
    // single colour, texture coordinates and filtering cannot influence the result.
    static Image Solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        Image image;
        image.width = w;
        image.height = h;
        for (int i = 0; i < w * h; ++i) image.pixels.insert(image.pixels.end(), {r, g, b, 255});
        return image;
    }

    // Members are destroyed in reverse order, so the context, declared first, goes last and is
    // still there when the scene, the renderer and the target are torn down.
    std::unique_ptr<OffscreenContext> context_;
    std::unique_ptr<RenderTarget> target_;
    std::unique_ptr<Renderer> renderer_;
    TGLScene scene_;
    TGLCamera* camera_ = nullptr;
    Image picture_;
};

TEST_F(RenderTest, LitTexturedCubeShowsItsTextureWhereTheLightFalls) {
    auto& cube = scene_.Objects().AddNewChild<TGLFreeForm>();
    AddCube(cube, 2.0f);
    // Turned and pitched, the cube shows several faces at different angles to the light, which the
    // brightness comparison below needs.
    cube.Turn(30);
    cube.Pitch(20);
    cube.Material.Texture.Disabled = false;
    cube.Material.Texture.TextureMode = tmModulate;
    cube.Material.FrontProperties.Diffuse = {1, 1, 1, 1};
    // Green is half of red and blue is zero. Modulating by a white light scales the channels
    // alike, so that ratio survives at whatever brightness the face has.
    cube.Material.Texture.SetImage(Solid(4, 4, 255, 128, 0));
    auto& light = scene_.Objects().AddNewChild<TGLLightSource>();
    light.LightStyle = lsOmni;
    light.Position = {3, 6, 10};
    RenderOptions options;
    options.ambient = {0.1f, 0.1f, 0.1f, 1};
    Draw("lit_cube", options);
    const Rgb centre = At(kSize / 2, kSize / 2 + 4);
    EXPECT_GT(centre.r, 120);
    EXPECT_NEAR(centre.g * 2.0, centre.r, 12.0);  // the texture's orange, scaled by the light
    EXPECT_LT(centre.b, 10);
    const Rgb corner = At(2, 2);
    EXPECT_EQ(corner.r + corner.g + corner.b, 0);  // background
    // Faces turned differently towards the light differ in brightness.
    int darkest = 255, brightest = 0;
    // Samples every fourth pixel around the cube and takes a red value of 0 for background. If
    // nothing were drawn, darkest would stay 255 and brightest 0, and the difference of -255 would
    // fail the check.
    for (int y = 20; y < 108; y += 4)
        for (int x = 20; x < 108; x += 4) {
            const Rgb p = At(x, y);
            if (p.r == 0) continue;
            darkest = std::min(darkest, p.r);
            brightest = std::max(brightest, p.r);
        }
    EXPECT_GT(brightest - darkest, 30);

    // Without scene lighting the same cube is drawn flat.
    Draw("unlit_cube", RenderOptions{.lighting = false});
    // Exact equality is possible here: with lighting off and a one-colour texture nothing is left
    // that varies over the cube.
    EXPECT_EQ(At(kSize / 2, kSize / 2 + 4).r, At(kSize / 2 + 6, kSize / 2 + 8).r);
}

// Fixed-function lighting lights each side of a face with its own normal:
// a back face seen with culling off takes the light falling on its back.
TEST_F(RenderTest, FacesAreLitOnTheSideTheCameraSees) {
    struct Case {
        const char* name;
        bool facesCamera;  // wound counter-clockwise as the camera sees it
        float normalZ;     // +1 towards the camera and the light
        TFaceCulling culling;
        int minRed, maxRed;
    };
    // Light and camera are both in front of the quad. In the second row the back is seen and its
    // normal points away, so the reversed normal faces the light and the side is bright. In the
    // third the reversed normal points away, leaving little more than the ambient light. In the
    // last the quad is culled, so the centre is exactly the black background.
    const Case cases[] = {
        {"front_lit", true, 1, fcCull, 150, 255},
        {"back_side_towards_light", false, -1, fcNoCull, 150, 255},
        {"back_side_away_from_light", false, 1, fcNoCull, 0, 40},
        {"back_face_culled", false, -1, fcCull, 0, 0},
    };
    auto& light = scene_.Objects().AddNewChild<TGLLightSource>();
    light.LightStyle = lsOmni;
    light.Position = {0, 0, 10};
    auto& form = scene_.Objects().AddNewChild<TGLFreeForm>();
    TMeshObject& mesh = form.MeshObjects.Add();
    mesh.Vertices = {{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}};
    auto& group = mesh.AddFaceGroup();
    form.Material.FrontProperties.Diffuse = {1, 1, 1, 1};
    RenderOptions options;
    options.ambient = {0.05f, 0.05f, 0.05f, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mesh.Normals.assign(4, {0, 0, c.normalZ});
        // Seen from the camera, 0, 1, 2 runs bottom left, bottom right, top right, which is
        // counter-clockwise. Swapping the last two corners of each triangle turns the quad's back
        // to the camera without moving a vertex.
        group.VertexIndices = c.facesCamera ? std::vector<int>{0, 1, 2, 0, 2, 3} : std::vector<int>{0, 2, 1, 0, 3, 2};
        // The same mesh was already drawn for the previous case, so the edited normals and indices
        // have to be announced before the next Draw().
        mesh.GeometryChanged();
        form.Material.FaceCulling = c.culling;
        Draw(std::string("sides_") + c.name, options);
        const Rgb centre = At(kSize / 2, kSize / 2);
        EXPECT_GE(centre.r, c.minRed);
        EXPECT_LE(centre.r, c.maxRed);
    }
}

TEST_F(RenderTest, AdditiveSpriteAddsToWhatIsBehind) {
    auto& sprite = scene_.Objects().AddNewChild<TGLSprite>();
    sprite.Width = 4;
    sprite.Height = 4;
    sprite.Material.BlendingMode = bmAdditive;
    // Without lighting and with tmReplace the texture colour reaches the blend unscaled, so the
    // sums below can be computed by hand.
    sprite.Material.MaterialOptions.moNoLighting = true;
    sprite.Material.Texture.Disabled = false;
    sprite.Material.Texture.TextureMode = tmReplace;
    sprite.Material.Texture.SetImage(Solid(2, 2, 100, 50, 0));
    RenderOptions options;
    // In bytes this is 51, 51, 102. Adding the sprite's 100, 50, 0 gives 151, 101, 102 at the
    // centre, while the pixel at (3, 3) lies outside the sprite and keeps the plain background.
    options.background = {0.2f, 0.2f, 0.4f, 1};
    Draw("additive_sprite", options);
    const Rgb centre = At(kSize / 2, kSize / 2);
    EXPECT_NEAR(centre.r, 51 + 100, 3);
    EXPECT_NEAR(centre.g, 51 + 50, 3);
    EXPECT_NEAR(centre.b, 102, 3);
    const Rgb outside = At(3, 3);
    EXPECT_NEAR(outside.r, 51, 1);
    EXPECT_NEAR(outside.b, 102, 1);
}

TEST_F(RenderTest, HudTextIsDrawnAtItsPixelPositionFromTheTopLeft) {
    TGLWindowsBitmapFont font;  // Arial, 11 pixels, white
    auto& text = scene_.Objects().AddNewChild<TGLHUDText>();
    text.BitmapFont = &font;
    text.Text = "57 FPS";
    text.Position = {10, 20, 0};
    Draw("hud_text");
    // The minima start at kSize, so a picture without any text fails the position checks too
    // instead of passing by accident.
    int lit = 0, litOutside = 0, minX = kSize, minY = kSize;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Rgb p = At(x, y);
            // Leaves out the background and dim edge pixels, so soft glyph edges do not count as
            // text.
            if (p.r < 128) continue;
            EXPECT_EQ(p.r, p.b);  // white text stays grey-scale
            // The box starts at the text position and leaves 60 by 16 pixels for six characters of
            // this font.
            const bool inBox = x >= 10 && x < 70 && y >= 20 && y < 36;
            (inBox ? lit : litOutside)++;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
        }
    EXPECT_GT(lit, 25);
    EXPECT_EQ(litOutside, 0);
    // Together with litOutside being 0 this pins the first lit column to 10 to 13 and, below, the
    // first lit row to 20 to 25. A text placed from the bottom or around its centre would miss
    // that.
    EXPECT_LE(minX, 13);
    EXPECT_LE(minY, 25);
}

TEST_F(RenderTest, SkyDomeStandsOnItsDirectionAxis) {
    const TColorVector pale{0.85f, 0.85f, 0.95f, 1}, blue{0.22f, 0.69f, 0.87f, 1}, deepBlue{0.196078f, 0.6f, 0.8f, 1};
    const TColorVector brown{0.65f, 0.5f, 0.39f, 1}, darkBrown{0.35f, 0.16f, 0.14f, 1};
    // Replaces the dome's bands with two that meet at 15 degrees in the same middle colour, so
    // there is no jump between them. The colour runs from pale at the horizon through middle to
    // the pole colour at 90 degrees.
    auto addDome = [&](const TColorVector& middle, const TColorVector& pole) -> TGLSkyDome& {
        auto& dome = scene_.Objects().AddNewChild<TGLSkyDome>();
        dome.Bands.clear();
        dome.Bands.push_back({0, 15, pale, middle, 12, 1});
        dome.Bands.push_back({15, 90, middle, pole, 12, 4});
        return dome;
    };
    TGLSkyDome& sky = addDome(blue, deepBlue);
    // From the origin the view direction alone decides which part of the dome fills the picture.
    camera_->Position = {0, 0, 0};

    // Unturned, the pole lies on the dome's direction axis (+z) and the dome
    // covers only that side of its horizon plane.
    camera_->Direction = {0, 0, 1};
    Draw("sky_unturned_towards_pole");
    const Rgb pole = At(kSize / 2, kSize / 2);
    EXPECT_NEAR(pole.r, 0.196 * 255, 8);
    EXPECT_NEAR(pole.g, 0.6 * 255, 8);
    EXPECT_NEAR(pole.b, 0.8 * 255, 8);
    camera_->Direction = {0, 0, -1};
    Draw("sky_unturned_away");
    // Looking the other way there is no dome, so the black background shows. Any blue here would
    // mean that the dome also covers the far side of its horizon plane.
    EXPECT_EQ(At(kSize / 2, kSize / 2).b, 0);

    // A sky pitched by 90 degrees and a ground by -90, seen along the
    // horizon: blue above, brown below, both pale at the horizon.
    sky.SetPitchAngle(90);
    addDome(brown, darkBrown).SetPitchAngle(-90);
    Draw("sky_and_ground");
    const Rgb top = At(kSize / 2, 3), bottom = At(kSize / 2, kSize - 4);
    // Two or three pixels from the middle is about 2 degrees, close to the pale end of the first
    // band. The rows near the edges are about 32 degrees from the horizon, well inside the second
    // band.
    const Rgb justAbove = At(kSize / 2, kSize / 2 - 3), justBelow = At(kSize / 2, kSize / 2 + 2);
    EXPECT_GT(top.b, top.r + 100) << "sky blue at the top";
    EXPECT_GT(top.g, top.r + 60);
    EXPECT_GT(bottom.r, bottom.b + 40) << "ground brown at the bottom";
    EXPECT_GT(bottom.r, bottom.g + 20);
    for (const Rgb& horizon : {justAbove, justBelow}) {
        EXPECT_GT(horizon.r, 190) << "pale at the horizon";
        EXPECT_GT(horizon.g, 190);
        EXPECT_GT(horizon.b, 200);
    }
    EXPECT_LT(top.r, justAbove.r - 100) << "the sky deepens upwards";
    EXPECT_LT(bottom.b, justBelow.b - 100) << "the ground darkens downwards";
}

TEST_F(RenderTest, LightmapModulatesTheTextureOnASecondUnit) {
    TGLMaterialLibrary textures, lightmaps;
    TGLLibMaterial& wall = textures.AddTextureMaterial("wall", Solid(2, 2, 200, 200, 200));
    wall.Material.Texture.TextureMode = tmReplace;
    Image lightmap = Solid(2, 1, 255, 255, 255);
    // Sets red, green and blue of the first pixel and leaves its alpha at 255.
    lightmap.pixels[0] = lightmap.pixels[1] = lightmap.pixels[2] = 64;  // left texel dark
    TGLLibMaterial& light = lightmaps.AddTextureMaterial("0", lightmap);
    // Nearest filtering keeps the two texels apart, so each half of the quad gets one constant
    // factor. Linear filtering would blend 64 into 255 across the quad and make the samples depend
    // on their position.
    light.Material.Texture.MinFilter = miNearest;
    light.Material.Texture.MagFilter = maNearest;
    auto& form = scene_.Objects().AddNewChild<TGLFreeForm>();
    form.MaterialLibrary = &textures;
    form.LightmapLibrary = &lightmaps;
    TMeshObject& mesh = form.MeshObjects.Add();
    mesh.Vertices = {{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}};
    mesh.Normals.assign(4, {0, 0, 1});
    mesh.TexCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Both coordinate sets run from 0 to 1 across the quad, so its left half falls on the dark
    // texel and its right half on the white one.
    mesh.LightMapTexCoords = mesh.TexCoords;
    auto& group = mesh.AddFaceGroup();
    group.VertexIndices = {0, 1, 2, 0, 2, 3};
    group.MaterialName = "wall";
    group.LightMapIndex = 0;
    Draw("lightmapped_quad");
    // Twenty pixels from the centre is about 2.1 units, inside the quad's 3 and well clear of the
    // border between the texels.
    const Rgb left = At(kSize / 2 - 20, kSize / 2);
    const Rgb right = At(kSize / 2 + 20, kSize / 2);
    // Modulation multiplies: 200 * 64 / 255 is 50 in whole numbers. On the right the factor is 255
    // / 255, so the wall's 200 stays.
    EXPECT_NEAR(left.r, 200 * 64 / 255, 3);
    EXPECT_NEAR(right.r, 200, 3);
    // An index past the lightmap library draws the texture alone.
    group.LightMapIndex = 5;
    // The group was already drawn with index 0, so the change is announced. The library holds one
    // lightmap, which makes index 5 invalid; the left sample must then rise from 50 to 200.
    mesh.GeometryChanged();
    Draw("lightmap_out_of_range");
    EXPECT_NEAR(At(kSize / 2 - 20, kSize / 2).r, 200, 3);
}

// Groups of one mesh sharing a material may be drawn together; each must
// still show its own material, also after a group is given another name.
TEST_F(RenderTest, InterleavedFaceGroupsKeepTheirMaterials) {
    TGLMaterialLibrary textures;
    textures.AddTextureMaterial("red", Solid(2, 2, 220, 0, 0)).Material.Texture.TextureMode = tmReplace;
    textures.AddTextureMaterial("blue", Solid(2, 2, 0, 0, 220)).Material.Texture.TextureMode = tmReplace;
    auto& form = scene_.Objects().AddNewChild<TGLFreeForm>();
    form.MaterialLibrary = &textures;
    TMeshObject& mesh = form.MeshObjects.Add();
    const char* names[4] = {"red", "blue", "red", "blue"};
    for (int column = 0; column < 4; ++column) {
        // Columns are 2 wide and start at -4, -2, 0 and 2, so together they fill -4 to 4 without
        // overlapping.
        const float left = static_cast<float>(column) * 2 - 4;
        // Indices count through the whole mesh, so the base has to be taken before this column's
        // corners are added: 0, 4, 8, 12.
        const int base = static_cast<int>(mesh.Vertices.size());
        for (const glm::vec3 corner :
             {glm::vec3(left, -2, 0), glm::vec3(left + 2, -2, 0), glm::vec3(left + 2, 2, 0), glm::vec3(left, 2, 0)}) {
            mesh.Vertices.push_back(corner);
            mesh.Normals.emplace_back(0, 0, 1);
            mesh.TexCoords.emplace_back(0.5f, 0.5f);
        }
        auto& group = mesh.AddFaceGroup();
        group.VertexIndices = {base, base + 1, base + 2, base, base + 2, base + 3};
        group.MaterialName = names[column];
    }
    // Worked out as 64 + 9.6 * x, for example 64 - 28.8, about 35, for x = -3.
    const int columnX[4] = {35, 54, 74, 93};  // column centres at x = -3, -1, 1, 3
    // Both channels are checked against the expected letter, so a column that is black or shows
    // both colours fails as well.
    auto expectColours = [&](const std::vector<char>& expected) {
        for (int column = 0; column < 4; ++column) {
            const Rgb p = At(columnX[column], kSize / 2);
            SCOPED_TRACE(column);
            EXPECT_EQ(p.r > 150, expected[static_cast<std::size_t>(column)] == 'r');
            EXPECT_EQ(p.b > 150, expected[static_cast<std::size_t>(column)] == 'b');
        }
    };
    Draw("interleaved_groups");
    expectColours({'r', 'b', 'r', 'b'});
    // Face groups keep the order in which they were added, so index 2 is the third column. The
    // renderer has to notice the new name by itself, even if it had joined this group with the
    // first one.
    mesh.FaceGroups[2]->MaterialName = "blue";  // no GeometryChanged(): only a name changed
    Draw("interleaved_groups_renamed");
    expectColours({'r', 'b', 'b', 'b'});
}

// An effect shown now and then (an explosion) must not be sent to the card
// again each time it reappears: that upload, mipmaps and all, is a hitch.
TEST_F(RenderTest, TextureOfAnObjectHiddenForManyFramesIsNotUploadedAgain) {
    auto& cube = scene_.Objects().AddNewChild<TGLFreeForm>();
    AddCube(cube, 2.0f);
    cube.Material.Texture.Disabled = false;
    cube.Material.Texture.TextureMode = tmReplace;
    cube.Material.Texture.SetImage(Solid(4, 4, 0, 200, 0));
    Draw("shown_first");
    // The count runs over the renderer's lifetime, so the later checks compare totals, not uploads
    // per frame.
    ASSERT_EQ(renderer_->TexturesUploaded(), 1);
    cube.Visible = false;
    // Calls the renderer directly, since reading back and saving 300 pictures would only cost
    // time. The cube stays in the scene but hidden, so a cache that dropped textures after a spell
    // without use would show up as a second upload.
    for (int frame = 0; frame < 300; ++frame) renderer_->Render(scene_, camera_, kSize, kSize, {});
    cube.Visible = true;
    Draw("shown_again");
    EXPECT_EQ(renderer_->TexturesUploaded(), 1);
    EXPECT_GT(At(kSize / 2, kSize / 2).g, 150);
    // A changed picture is still sent.
    cube.Material.Texture.SetImage(Solid(4, 4, 200, 0, 0));
    // The new picture has the same size as the old one, so the upload must follow from the changed
    // content and not from the dimensions.
    Draw("picture_changed");
    EXPECT_EQ(renderer_->TexturesUploaded(), 2);
    EXPECT_GT(At(kSize / 2, kSize / 2).r, 150);
}

TEST_F(RenderTest, DirectOpenGLCallbackSeesTheViewFrustum) {
    auto& marker = scene_.Objects().AddNewChild<TGLDummyCube>();
    auto& direct = scene_.Objects().AddNewChild<TGLDirectOpenGL>();
    std::vector<bool> seen;
    direct.OnRender = [&](TGLDirectOpenGL&, TRenderContextInfo& rci) {
        // The marker starts at the origin, straight ahead of the camera, and is then moved 1000
        // units to the left. Two entries in total also show that the callback runs once per
        // picture.
        seen.push_back(rci.frustum.SphereInside(marker.AbsolutePosition(), 0.5f));
    };
    Draw("direct_1");
    marker.Position = {-1000, 9, 0};
    Draw("direct_2");
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace scene::render

namespace scene::render {
namespace {

TEST(TextureAnisotropyTest, SoftwareDriversFallBackUnlessTheEnvironmentSays) {
    // The first renderer name contains "LLVM" although it is a hardware driver, so that word alone
    // must not count as software. A number in the variable overrides the choice by driver but is
    // kept within 1 to 16: 64 becomes 16 and 0 becomes 1. Text that is no number leaves the
    // default, and without support the level is 1 even if 8 is asked for.
    struct Case {
        const char* renderer;
        const char* variable;
        bool supported;
        float level;
    } cases[] = {
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", nullptr, true, kDefaultAnisotropy},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", nullptr, true, 1.0f},
        {"softpipe", nullptr, true, 1.0f},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "8", true, 8.0f},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "1", true, 1.0f},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "64", true, 16.0f},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "0", true, 1.0f},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "lots", true, kDefaultAnisotropy},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "", true, kDefaultAnisotropy},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "8", false, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextureAnisotropy(c.renderer, c.variable, c.supported), c.level)
            << c.renderer << " / " << (c.variable ? c.variable : "(unset)");
}

}  // namespace
}  // namespace scene::render
