// The screen: clipping of sprite copies, colour fills, fades through the
// gamma ramp, and the page flip with its lost-surface path.
#include <gtest/gtest.h>

#include <optional>

#include "Core_Graphic.h"
#include "ddutil.h"
#include "defs.h"
#include "engine_fixture.h"
#include "mainengine.h"

using enginetest::BackPixel;
using enginetest::HeadlessDisplay;

using enginetest::MakeNumberedSheet;
namespace {

// Numbered sheets start at the value 2, so a pixel with this value was not drawn from one.
constexpr std::uint16_t Background = 0x0001;

// An empty rect selects the BltSprite overload that copies the whole surface, which follows a
// different clipping rule.
struct ClipCase {
    const char* name;
    int x, y;
    std::optional<TRect> rect;
    bool drawsNothing;
    friend void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }
};

class ClippingTest : public ::testing::TestWithParam<ClipCase> {};

// Works backwards from the screen: for each pixel it computes which sheet pixel should have landed
// there and compares. For x = -5 and columns 0 to 16, screen column 0 must show sheet column 5,
// and column 10 is the last one drawn.
TEST_P(ClippingTest, DrawsExactlyTheVisiblePartOrNothing) {
    HeadlessDisplay display;
    const ClipCase c = GetParam();
    const Surface sheet = MakeNumberedSheet(48, 16);
    platform::ColorFill(*BackBuffer(), nullptr, Background);
    if (c.rect) {
        BltSprite(c.x, c.y, sheet, *c.rect);
    } else {
        BltSprite(c.x, c.y, sheet);
    }
    const TRect source = c.rect.value_or(TRect{0, 0, 48, 16});
    int drawn = 0;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const int sx = source.left + x - c.x, sy = source.top + y - c.y;
            // For an inverted rectangle this is false everywhere. A rectangle reaching past the
            // sheet, or a whole surface partly off the screen, would still count as inside, which
            // is why the cases state drawsNothing themselves.
            const bool inside = sx >= source.left && sx < source.right && sy >= source.top && sy < source.bottom;
            const std::uint16_t expected =
                (inside && !c.drawsNothing) ? static_cast<std::uint16_t>(((sy << 8) | sx) + 2) : Background;
            // ASSERT ends the test at the first wrong pixel; EXPECT could report one failure for
            // each pixel of the screen.
            ASSERT_EQ(BackPixel(x, y), expected) << c.name << " at " << x << "," << y;
            drawn += BackPixel(x, y) != Background;
        }
    }
    // Guards against a case that passes without testing anything, such as one whose sprite lies
    // off the screen by mistake.
    if (!c.drawsNothing) {
        EXPECT_GT(drawn, 0) << c.name;
    }
}

// Two rules are covered. A copy with a rectangle is trimmed at the screen's edges, while a whole
// surface must fit completely or is not drawn: 272 + 48 = 320 fits, and 273 is one column too
// many. A rectangle reaching beyond the sheet, such as columns 40 to 56 of 48, is refused rather
// than trimmed.
INSTANTIATE_TEST_SUITE_P(SpriteCopies, ClippingTest,
                         ::testing::Values(ClipCase{"left edge loses 5 columns", -5, 10, TRect{0, 0, 16, 16}, false},
                                           ClipCase{"right edge keeps 5 columns", 315, 10, TRect{0, 0, 16, 16}, false},
                                           ClipCase{"top edge", 10, -3, TRect{16, 0, 32, 16}, false},
                                           ClipCase{"bottom edge", 10, 235, TRect{0, 0, 16, 16}, false},
                                           ClipCase{"corner", -5, -7, TRect{32, 0, 48, 16}, false},
                                           ClipCase{"sub-rectangle at the left edge", -5, 0, TRect{16, 0, 32, 16},
                                                    false},
                                           ClipCase{"wide sheet at the left edge", -5, 0, TRect{0, 0, 48, 16}, false},
                                           ClipCase{"entirely above", 10, -16, TRect{0, 0, 16, 16}, true},
                                           ClipCase{"far above", 10, -400, TRect{0, 0, 16, 16}, true},
                                           ClipCase{"entirely left", -16, 10, TRect{0, 0, 16, 16}, true},
                                           ClipCase{"entirely right", 320, 10, TRect{0, 0, 16, 16}, true},
                                           ClipCase{"entirely below", 10, 240, TRect{0, 0, 16, 16}, true},
                                           ClipCase{"whole surface fits", 272, 224, std::nullopt, false},
                                           ClipCase{"whole surface one pixel out right", 273, 0, std::nullopt, true},
                                           ClipCase{"whole surface one pixel out bottom", 0, 225, std::nullopt, true},
                                           ClipCase{"whole surface one pixel out left", -1, 0, std::nullopt, true},
                                           ClipCase{"rectangle outside the sheet", 0, 0, TRect{40, 0, 56, 16}, true},
                                           ClipCase{"inverted rectangle", 0, 0, TRect{16, 0, 0, 16}, true}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(SpriteCopy, LeavesKeyColouredPixelsOut) {
    HeadlessDisplay display;
    Surface sprite = platform::CreateSurface(20, 3);  // wider than one run of eight
    // Every third pixel gets the key. As 20 is not a multiple of 3, the pattern shifts from row to
    // row, so the gaps fall on different columns. The other values, 100 to 159, equal neither the
    // key nor the background.
    for (int i = 0; i < 60; ++i) sprite->pixels[i] = (i % 3 == 0) ? 0xF81F : static_cast<std::uint16_t>(100 + i);
    sprite->hasColorKey = true;
    sprite->colorKey = 0xF81F;
    platform::ColorFill(*BackBuffer(), nullptr, Background);
    BltSprite(7, 5, sprite);
    for (int i = 0; i < 60; ++i) {
        const std::uint16_t expected = (i % 3 == 0) ? Background : static_cast<std::uint16_t>(100 + i);
        EXPECT_EQ(BackPixel(7 + i % 20, 5 + i / 20), expected) << i;
    }
}

// Both overloads have to accept an empty surface, which is what a failed load leaves in its
// variable.
TEST(SpriteCopy, FromNoSurfaceDrawsNothing) {
    HeadlessDisplay display;
    platform::ColorFill(*BackBuffer(), nullptr, Background);
    BltSprite(0, 0, Surface{}, TRect{0, 0, 16, 16});
    BltSprite(0, 0, Surface{});
    EXPECT_EQ(BackPixel(0, 0), Background);
}

TEST(ColourFill, ClearsAndFillsOnlyTheRectangle) {
    HeadlessDisplay display;
    ClearBackBuffer(150, 100, 255);
    const std::uint16_t sky = platform::PackRgb565(150, 100, 255);
    // Right and bottom are exclusive: the bar covers columns 239 to 311 and rows 226 to 231, and
    // the checks below look at both sides of these limits.
    FillBackBufferRect(0, 255, 100, TRect{239, 226, 239 + 73, 232});
    const std::uint16_t bar = platform::PackRgb565(0, 255, 100);
    EXPECT_EQ(BackPixel(0, 0), sky);
    EXPECT_EQ(BackPixel(239, 226), bar);
    EXPECT_EQ(BackPixel(311, 231), bar);
    EXPECT_EQ(BackPixel(312, 231), sky);
    EXPECT_EQ(BackPixel(239, 232), sky);
    // An empty rectangle (energy 0) fills nothing.
    FillBackBufferRect(0, 255, 100, TRect{239, 226, 239, 232});
    // The first bar is still on the screen, so the neighbour to its left is what would show an
    // empty rectangle spilling over.
    EXPECT_EQ(BackPixel(238, 226), sky);
}

// Scales by factor 64ths and rounds down, and has to round as the engine does because the ramps
// are compared exactly. An entry of 65535 with factor 2 becomes 131070 >> 6 = 2047.
GammaRamp Scaled(const GammaRamp& ramp, unsigned factor) {
    GammaRamp out;
    for (int i = 0; i < 256; ++i) {
        out.red[i] = static_cast<std::uint16_t>(ramp.red[i] * factor >> 6);
        out.green[i] = static_cast<std::uint16_t>(ramp.green[i] * factor >> 6);
        out.blue[i] = static_cast<std::uint16_t>(ramp.blue[i] * factor >> 6);
    }
    return out;
}

bool SameRamp(const GammaRamp& a, const GammaRamp& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The display starts with FadeStep at 64. Call n applies (65 - n) / 64, so call 63 applies 2/64;
// the fade then ends and FadeStep is back at 64 for the next one.
TEST(Fades, FullFadeOutEndsAtTwoSixtyFourthsAfterSixtyThreeSteps) {
    HeadlessDisplay display;
    FadeOutActive = 1;
    int calls = 0;
    // The limit of 100 calls turns a fade that does not end into a failed count instead of a
    // hanging test.
    while (FadeOutActive && calls < 100) {
        if (calls == 0) {
            FadeOutStep();
            EXPECT_TRUE(SameRamp(WorkRamp, SavedRamp)) << "the first step applies 64/64";
        } else {
            FadeOutStep();
        }
        ++calls;
    }
    EXPECT_EQ(calls, 63);
    EXPECT_EQ(FadeStep, 64);
    EXPECT_TRUE(SameRamp(WorkRamp, Scaled(SavedRamp, 2)));
    GammaRamp device;
    // Reads the ramp back from the platform, since a correct WorkRamp alone does not show that it
    // was set.
    platform::GetGammaRamp(device);
    EXPECT_TRUE(SameRamp(device, Scaled(SavedRamp, 2))) << "not black";
    EXPECT_NE(device.red[255], 0);
}

// Runs on the same countdown but applies 64 - FadeStep, so call n gives (n - 1) / 64: black at
// first and 62/64 at call 63.
TEST(Fades, FullFadeInStartsBlackAndEndsAtSixtyTwoSixtyFourths) {
    HeadlessDisplay display;
    FadeInActive = 1;
    FadeInStep();
    EXPECT_TRUE(SameRamp(WorkRamp, Scaled(SavedRamp, 0)));
    int calls = 1;
    while (FadeInActive && calls < 100) {
        FadeInStep();
        ++calls;
    }
    EXPECT_EQ(calls, 63);
    GammaRamp device;
    platform::GetGammaRamp(device);
    EXPECT_TRUE(SameRamp(device, Scaled(SavedRamp, 62)));
}

// With both fades active, each call lowers the shared FadeStep. The fade-out applies 64 and leaves
// 63, then the fade-in applies 64 - 63 = 1 and leaves 62, so the fade-in's ramp is the one that
// remains.
TEST(Fades, BothFadesShareOneStep) {
    HeadlessDisplay display;
    FadeOutActive = 1;
    FadeInActive = 1;
    FadeOutStep();
    FadeInStep();
    EXPECT_EQ(FadeStep, 62);
    EXPECT_TRUE(SameRamp(WorkRamp, Scaled(SavedRamp, 64 - 63)));
}

TEST(Fades, ThePresentedPictureCarriesTheRamp) {
    HeadlessDisplay display;
    ClearBackBuffer(255, 255, 255);
    FadeInActive = 1;
    FadeInStep();
    PresentFrame();
    common::RgbImage picture = platform::CapturePresentedPicture();
    EXPECT_EQ(picture.pixels[0], 0) << "the first fade-in picture is black";
    while (FadeInActive) FadeInStep();
    // Drawn again so that the second picture does not depend on what the flip left in the back
    // buffer.
    ClearBackBuffer(255, 255, 255);
    PresentFrame();
    picture = platform::CapturePresentedPicture();
    // 62/64 of full brightness: (65535 * 62 >> 6) >> 8.
    EXPECT_EQ(picture.pixels[0], 247);
    EXPECT_EQ(picture.pixels[1], 247);
    EXPECT_EQ(picture.pixels[2], 247);
}

// The folder is filled before a test creates its display. The display is local to the test, so it
// is gone before the folder is removed.
class LostSurfaces : public ::testing::Test {
protected:
    enginetest::TempDir folder;
    void SetUp() override { enginetest::WriteEngineGameFolder(folder.path()); }
};

TEST_F(LostSurfaces, FlipRestoresAndFlipsAgainInTheSameTick) {
    HeadlessDisplay display(folder.path());
    LoadSurface("data/tiles.bmp", TilesSurface, ColorMagenta);
    LoadSurface("data/brelvant.bmp", SplashSurface, ColorMagenta);
    ASSERT_TRUE(TilesSurface && SplashSurface);
    // Copies taken before the loss, to show that the restore brings back the same pictures and not
    // merely usable surfaces.
    const auto tilesPixels = TilesSurface->pixels;
    const auto splashPixels = SplashSurface->pixels;
    const auto flipsBefore = platform::PresentedFrameCount();

    platform::LoseAllSurfaces();
    BltSprite(0, 0, SplashSurface);  // drawing from a lost surface draws nothing
    PresentFrame();

    // The attempt that found the surfaces lost does not count as a presented frame; only the
    // repeated flip does.
    EXPECT_EQ(platform::PresentedFrameCount(), flipsBefore + 1) << "one flip after the restore";
    EXPECT_FALSE(TilesSurface->lost);
    EXPECT_FALSE(SplashSurface->lost);
    EXPECT_FALSE(BackBuffer()->lost);
    EXPECT_EQ(TilesSurface->pixels, tilesPixels);
    EXPECT_EQ(SplashSurface->pixels, splashPixels);
    EXPECT_TRUE(SplashSurface->hasColorKey) << "the key survives a restore";
}

TEST_F(LostSurfaces, MissingTilesAtRestoreShowsOneBoxPerAttempt) {
    HeadlessDisplay display(folder.path());
    LoadSurface("data/tiles.bmp", TilesSurface, ColorMagenta);
    // Removed after loading, so the surface exists but its file is gone when the restore wants to
    // read it again.
    std::filesystem::remove(folder.path() / "data/tiles.bmp");
    platform::LoseAllSurfaces();
    testing::internal::CaptureStdout();
    PresentFrame();
    const std::string printed = testing::internal::GetCapturedStdout();
    // Headless message boxes are printed to standard output, so comparing the whole text also
    // proves that there was just one.
    EXPECT_EQ(printed, "[message box] DDReLoadBitmap: \n");
    // The surface counts as restored even though its picture could not be reloaded, so the next
    // frame does not find it lost again.
    EXPECT_FALSE(TilesSurface->lost);
}

TEST_F(LostSurfaces, APictureThatNeverLoadedDoesNotStopTheRestore) {
    HeadlessDisplay display(folder.path());
    // TilesSurface is a global, so it is emptied explicitly to stand for a picture that was not
    // loaded.
    TilesSurface.reset();
    std::filesystem::remove(folder.path() / "data/tiles.bmp");
    LoadSurface("data/logo.bmp", LogoSurface, ColorMagenta);
    platform::LoseAllSurfaces();
    testing::internal::CaptureStdout();
    const auto flipsBefore = platform::PresentedFrameCount();
    PresentFrame();
    // Ends the capture and drops the text; whether a box appeared does not matter here, only that
    // the flip and the logo's restore went ahead.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(platform::PresentedFrameCount(), flipsBefore + 1);
    EXPECT_FALSE(LogoSurface->lost);
}

}  // namespace
