// The noise and the sprite pictures the Perlin particle manager makes.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/effects/particle_fx.h"
#include "scene/effects/perlin_noise.h"

namespace scene::effects {
namespace {

// Pixels are stored row by row with four channels each, alpha last: in a picture 128 wide, (64, 4)
// is at (4 * 128 + 64) * 4 + 3 = 2307. Coordinates are not checked. The int result lets callers
// subtract without wrapping.
int Alpha(const formats::Image& image, int x, int y) {
    return image.pixels
        [(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4 + 3];
}

// Equal seeds must agree at each sample, while another seed need differ only somewhere, since all
// of them give zero at whole-number points such as the first sample. NaN input must also give
// zero.
TEST(PerlinNoiseTest, IsZeroOnTheGridBoundedAndSeeded) {
    const TPerlinNoise a(78943), b(78943), c(1);
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        const float x = static_cast<float>(i) * 0.37f, y = static_cast<float>(i) * 0.11f;
        ASSERT_LE(std::fabs(a.Fractal(x, y, 4)), 1.0f);
        ASSERT_EQ(a.Noise(x, y), b.Noise(x, y));
        differs |= a.Noise(x, y) != c.Noise(x, y);
    }
    EXPECT_TRUE(differs);
    EXPECT_FLOAT_EQ(a.Noise(3.0f, 7.0f), 0.0f);
    EXPECT_FLOAT_EQ(a.Noise(NAN, 1.0f), 0.0f);
}

TEST(PerlinSpriteTest, SizeFollowsTheMapSizeAndTheDiscFadesOut) {
    struct Case {
        int texMapSize, expectedSide;
    };
    // The side is 2 to the power of texMapSize, with the exponent held between 1 and 10: 0 gives 2
    // and 40 gives 1024.
    for (const Case c : {Case{9, 512}, Case{3, 8}, Case{0, 2}, Case{40, 1024}}) {
        TPerlinSpriteSettings settings;
        settings.texMapSize = c.texMapSize;
        const formats::Image image = MakePerlinSpriteImage(settings);
        EXPECT_EQ(image.width, c.expectedSide);
        EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(c.expectedSide * c.expectedSide * 4));
    }
    TPerlinSpriteSettings settings;
    settings.texMapSize = 7;
    settings.noiseAmplitude = 10.0f;
    const formats::Image image = MakePerlinSpriteImage(settings);
    // The side is 128, so (64, 64) is the centre and the corner lies outside the disc. Row 4 is 60
    // pixels from the centre and row 40 only 24, hence fainter against stronger.
    EXPECT_GT(Alpha(image, 64, 64), 200);
    EXPECT_EQ(Alpha(image, 0, 0), 0);
    EXPECT_LT(Alpha(image, 64, 4), Alpha(image, 64, 40));
}

TEST(PerlinSpriteTest, SettingsShapeThePicture) {
    TPerlinSpriteSettings plain;
    plain.texMapSize = 6;
    plain.noiseAmplitude = 0.0f;
    const formats::Image smooth = MakePerlinSpriteImage(plain);
    // Without noise the disc is round: mirrored pixels agree.
    EXPECT_EQ(Alpha(smooth, 10, 20), Alpha(smooth, 63 - 10, 20));
    EXPECT_EQ(Alpha(smooth, 10, 20), Alpha(smooth, 20, 10));

    TPerlinSpriteSettings noisy = plain;
    noisy.noiseAmplitude = 60.0f;
    const formats::Image rough = MakePerlinSpriteImage(noisy);
    EXPECT_NE(rough.pixels, smooth.pixels);

    TPerlinSpriteSettings dim = plain;
    dim.brightness = 0.5f;
    EXPECT_NEAR(Alpha(MakePerlinSpriteImage(dim), 32, 32), Alpha(smooth, 32, 32) / 2, 2);

    TPerlinSpriteSettings bright = plain;
    bright.gamma = 2.0f;
    // The pixel is taken halfway to the rim because gamma moves middle values; a full or zero
    // alpha would stay put.
    EXPECT_GT(Alpha(MakePerlinSpriteImage(bright), 32, 16), Alpha(smooth, 32, 16));

    // Four sprites: four discs, each with its own noise.
    TPerlinSpriteSettings four = noisy;
    // Two columns split the 64-pixel picture into four cells of 32, centred at 16 and 48. At (32,
    // 32) the cells meet, outside each disc.
    four.columns = 2;
    const formats::Image grid = MakePerlinSpriteImage(four);
    EXPECT_GT(Alpha(grid, 16, 16), 100);
    EXPECT_GT(Alpha(grid, 48, 48), 100);
    EXPECT_EQ(Alpha(grid, 32, 32), 0);
    int differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) differing += Alpha(grid, x, y) != Alpha(grid, x + 32, y);
    EXPECT_GT(differing, 50);
}

TEST(PerlinManagerTest, PictureIsRebuiltOnlyWhenASettingChanges) {
    TGLPerlinPFXManager manager;
    manager.TexMapSize = 3;
    manager.SpritesPerTexture = sptOne;
    // The comma runs SpriteImage first, which rebuilds the picture if needed, so the version read
    // afterwards is current.
    const std::uint64_t first = (manager.SpriteImage(), manager.ImageVersion());
    EXPECT_EQ((manager.SpriteImage(), manager.ImageVersion()), first);
    manager.TexMapSize = 9;
    manager.SpritesPerTexture = sptFour;
    EXPECT_EQ(manager.SpriteImage().width, 512);
    // This relies on the SpriteImage call just above having rebuilt the picture.
    EXPECT_NE(manager.ImageVersion(), first);
    EXPECT_EQ(manager.SpriteCount(), 4);
    // Particles pick among the four sprites.
    int seen[4] = {};
    for (int i = 0; i < 200; ++i) manager.CreateParticle({0, 0, 0}, {0, 0, 0}, 0, 1);
    for (const auto& p : manager.Particles()) ++seen[p.SpriteIndex];
    // An even pick would give about 50 each; 20 leaves room for chance.
    for (int count : seen) EXPECT_GT(count, 20);
}

}  // namespace
}  // namespace scene::effects
