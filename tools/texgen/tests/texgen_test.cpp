#include <gtest/gtest.h>

#include <cmath>

#include "source_error_expect.h"
#include "explosion.h"
#include "recipe.h"

using namespace texgen;

namespace {
float Brightness(const Canvas& c, int x0, int y0, int size) {
    float sum = 0;
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x) sum += c.at(x, y).r + c.at(x, y).g + c.at(x, y).b;
    return sum / (size * size * 3);
}
}  // namespace

// Textures repeat across faces, so the noise must continue over the edges.
TEST(Texgen, NoiseTilesAcrossTheEdges) {
    for (const int scale : {1, 4, 7}) {
        for (int i = 0; i <= 10; ++i) {
            const float v = i / 10.0f;
            EXPECT_NEAR(TileNoise(0.0f, v, scale, 4, 9), TileNoise(1.0f, v, scale, 4, 9), 1e-5f);
            EXPECT_NEAR(TileNoise(v, 0.0f, scale, 4, 9), TileNoise(v, 1.0f, scale, 4, 9), 1e-5f);
        }
    }
}

TEST(Texgen, RecipeBuildsEachTextureInOrder) {
    const auto outputs = RunRecipe(
        "texture a.jpg 8 4\n"
        "fill 255 0 0\n"
        "rect 0 0 0.5 1 0 0 255  # left half blue\n"
        "texture b.tga 2 2\n"
        "fill 10 20 30\n",
        "r");
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].path, "a.jpg");
    EXPECT_EQ(outputs[0].canvas.width(), 8);
    EXPECT_FLOAT_EQ(outputs[0].canvas.at(1, 2).b, 1.0f);
    EXPECT_FLOAT_EQ(outputs[0].canvas.at(6, 2).r, 1.0f);
    const auto image = outputs[1].canvas.toImage();
    EXPECT_EQ(image.pixels[0], 10);
    EXPECT_EQ(image.pixels[2], 30);
}

TEST(Texgen, RecipeErrorsNameTheLine) {
    const common::test::SourceErrorCase cases[] = {
        {"fill 1 2 3\n", 1, "'fill' before the first texture line"},
        {"texture a.jpg 4 4\nfill 1 x 3\n", 2, "'x' is not a number"},
        {"texture a.jpg 4 4\nwobble\n", 2, "unknown operation 'wobble'"},
        {"texture a.jpg 0 4\n", 1, "width must be a whole number"},
        {"texture a.jpg 4 4\nnoise 4 2 1 0 0 0 9 9 9 blend sideways\n", 2, "unknown blend mode"},
        {"texture a.jpg 64 64\nexplosion 65 8 128 1\n", 2, "must be 1024 x 1152"},
    };
    for (const auto& c : cases)
        common::test::ExpectSourceError([](const std::string& text) { RunRecipe(text, "r"); }, "r", c);
}

// The sheet is read frame by frame from the top-left, 8 to a row; a frame
// must rise to a bright fireball and end black (additive: invisible).
TEST(Texgen, ExplosionFlaresThenFadesOut) {
    Canvas sheet(8 * 32, 9 * 32);
    ExplosionSheet(sheet, 65, 8, 32, 5);
    auto frame = [&](int f) { return Brightness(sheet, (f % 8) * 32, (f / 8) * 32, 32); };
    EXPECT_GT(Brightness(sheet, 2 * 32 + 12, 12, 8), 0.5f);  // hot core
    EXPECT_GT(frame(10), frame(60));
    EXPECT_LT(frame(64), 0.01f);
    // The unused slots after frame 64 stay black.
    EXPECT_LT(frame(65), 1e-6f);
    // Frame corners are dark so neighbouring frames do not bleed.
    EXPECT_LT(Brightness(sheet, 0, 0, 3), 0.05f);
}
