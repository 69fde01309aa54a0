// Bitmap files as 16-bit surfaces: depths, colour keys matched on the
// surface itself, reloading with scaling, and bad files.
#include <gtest/gtest.h>

#include "Core_Graphic.h"
#include "common/format_error.h"
#include "ddutil.h"
#include "engine_fixture.h"

using namespace enginetest;

namespace {

const Rgb Magenta{255, 0, 255};
const Rgb Orange{250, 130, 20};

// Each test writes its pictures into its own folder, which SetUp makes the game folder of the
// headless display. Names such as "data/p24.bmp" are therefore relative to that folder.
class BitmapTest : public ::testing::Test {
protected:
    TempDir folder;
    std::unique_ptr<HeadlessDisplay> display;
    void SetUp() override { display = std::make_unique<HeadlessDisplay>(folder.path()); }
    // Shuts the display down while its game folder still exists; the folder goes later, when the
    // fixture's members are destroyed.
    void TearDown() override { display.reset(); }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        WriteFile(folder.path() / name, bytes);
    }
};

// A picture with a magenta hole in its middle and orange around it.
Rgb HolePicture(int x, int y) { return (x >= 2 && x < 6 && y >= 1 && y < 3) ? Magenta : Orange; }

// Width 9 makes row padding matter: a 24-bit row is 27 bytes padded to 28, an 8-bit row 9 bytes
// padded to 12, and a 32-bit row needs none. A loader that got the stride wrong would shift the
// rows, and the three surfaces would differ.
TEST_F(BitmapTest, EveryDepthGivesTheSameSurface) {
    Write("data/p24.bmp", MakeBmp24(9, 4, HolePicture));
    Write("data/p32.bmp", MakeBmp32(9, 4, HolePicture));
    Write("data/p8.bmp", MakeBmp8(9, 4, {Orange, Magenta}, [](int x, int y) {
              return static_cast<std::uint8_t>(HolePicture(x, y) == Magenta ? 1 : 0);
          }));
    Surface s24, s32, s8;
    LoadSurface("data/p24.bmp", s24, ColorMagenta);
    LoadSurface("data/p32.bmp", s32, ColorMagenta);
    // The backslash is deliberate: the name must reach the same folder as the forward-slash names
    // above.
    LoadSurface("data\\p8.bmp", s8, ColorMagenta);
    ASSERT_TRUE(s24 && s32 && s8);
    EXPECT_EQ(s24->width, 9);
    EXPECT_EQ(s24->height, 4);
    // Pins one pixel to a known colour, because the two comparisons below would also pass if all
    // three surfaces were wrong in the same way.
    EXPECT_EQ(s24->pixels[0], platform::PackRgb565(250, 130, 20));
    EXPECT_EQ(s24->pixels, s32->pixels);
    EXPECT_EQ(s24->pixels, s8->pixels);
}

TEST_F(BitmapTest, TwentyFourBitMagentaStaysTransparentOnTheSixteenBitSurface) {
    // Near-magenta shades collapse onto the same 16-bit value as magenta and
    // are transparent too; the key is whatever the conversion wrote.
    Write("data/sprite.bmp", MakeBmp24(9, 4, [](int x, int y) {
              // With 5, 6 and 5 bits kept, 254 and 253 give 31 like 255, and 2 gives 0, so column
              // 8 ends up as 0xF81F, the same as magenta.
              if (x == 8) return Rgb{254, 2, 253};
              return HolePicture(x, y);
          }));
    Surface sprite;
    LoadSurface("data/sprite.bmp", sprite, ColorMagenta);
    ASSERT_TRUE(sprite);
    // Index 1 * 9 + 2 is row 1, column 2, the first pixel of the hole, so the key is compared with
    // what the conversion really stored there.
    EXPECT_EQ(sprite->colorKey, sprite->pixels[1 * 9 + 2]) << "the key is read back from the surface";
    EXPECT_EQ(sprite->pixels[0], platform::PackRgb565(250, 130, 20)) << "pixel (0, 0) has its own colour again";

    // Blue occurs nowhere in the sprite, so a blue pixel after the copy proves that the sprite
    // left it out.
    ClearBackBuffer(0, 0, 255);
    const std::uint16_t blue = platform::PackRgb565(0, 0, 255);
    BltSprite(100, 50, sprite);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool hole = HolePicture(x, y) == Magenta || x == 8;
            EXPECT_EQ(BackPixel(100 + x, 50 + y), hole ? blue : platform::PackRgb565(250, 130, 20)) << x << "," << y;
        }
    }
}

// The three rows ramp one channel each, so pixel v of row 0, 1 or 2 holds red, green or blue of
// strength v. Colours passed to MatchSurfaceColor carry red in the low byte, green in the next and
// blue in the third, hence the shifts by 0, 8 and 16.
TEST_F(BitmapTest, MatchSurfaceColorAgreesWithTheConversionForEveryChannelValue) {
    Write("data/ramp.bmp", MakeBmp24(256, 3, [](int x, int y) {
              const auto v = static_cast<std::uint8_t>(x);
              return y == 0 ? Rgb{v, 0, 0} : y == 1 ? Rgb{0, v, 0} : Rgb{0, 0, v};
          }));
    const Surface ramp = CreateSurfaceFromBitmap("data/ramp.bmp", 0, 0);
    ASSERT_TRUE(ramp);
    // Kept for the check after the loop: 768 matches must leave pixel (0, 0) as the conversion
    // wrote it.
    const std::uint16_t first = ramp->pixels[0];
    for (std::uint32_t v = 0; v < 256; ++v) {
        EXPECT_EQ(MatchSurfaceColor(ramp, v), ramp->pixels[v]);
        EXPECT_EQ(MatchSurfaceColor(ramp, v << 8), ramp->pixels[256 + v]);
        EXPECT_EQ(MatchSurfaceColor(ramp, v << 16), ramp->pixels[512 + v]);
    }
    EXPECT_EQ(ramp->pixels[0], first);
    EXPECT_EQ(MatchSurfaceColor(ramp, ClrInvalid), first) << "no colour reads pixel (0, 0) as it is";
    // Without a surface the result is a value that no 16-bit pixel can hold, so it cannot be
    // mistaken for a real key.
    EXPECT_EQ(MatchSurfaceColor(Surface{}, ColorMagenta), 0xFFFFFFFFu);
}

// The surface keeps its 8 x 4 size and the 4 x 2 file is stretched onto it, two pixels for one in
// both directions, so the edge between red and green moves from x = 2 to x = 4. The files share no
// colour, so any pixel left from the first load would show.
TEST_F(BitmapTest, ReloadScalesAFileOfAnotherSizeToTheSurface) {
    Write("data/small.bmp", MakeBmp24(4, 2, [](int x, int) { return x < 2 ? Rgb{255, 0, 0} : Rgb{0, 255, 0}; }));
    Write("data/large.bmp", MakeBmp24(8, 4, [](int, int y) { return y < 2 ? Rgb{0, 0, 255} : Rgb{255, 255, 255}; }));
    const Surface surface = CreateSurfaceFromBitmap("data/large.bmp", 0, 0);
    ASSERT_TRUE(surface);
    ASSERT_FALSE(platform::Failed(DDReLoadBitmap(surface, "data/small.bmp")));
    ASSERT_EQ(surface->width, 8);
    const std::uint16_t red = platform::PackRgb565(255, 0, 0), green = platform::PackRgb565(0, 255, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(surface->pixels[y * 8 + x], x < 4 ? red : green) << x << "," << y;
}

TEST_F(BitmapTest, MissingFileGivesNoSurfaceAndReloadFails) {
    Surface kept = platform::CreateSurface(4, 4);
    // Starts out non-empty, so that finding it empty after the failed load proves that LoadSurface
    // cleared it.
    Surface variable = kept;
    LoadSurface("data/none.bmp", variable, ColorMagenta);
    EXPECT_FALSE(variable) << "the variable is left empty";
    EXPECT_FALSE(CreateSurfaceFromBitmap("data/none.bmp", 0, 0));
    EXPECT_EQ(DDReLoadBitmap(kept, "data/none.bmp"), platform::ResultFail);
    EXPECT_TRUE(platform::Failed(SetSurfaceColorKey(Surface{}, ColorMagenta)));
}

// DdutilDebugTexts is a global that has to be off when this test begins, or the first capture
// would not be empty.
TEST_F(BitmapTest, DebugTextsGoToStderrOnlyWhenAsked) {
    const Surface surface = platform::CreateSurface(4, 4);
    testing::internal::CaptureStderr();
    DDReLoadBitmap(surface, "data/none.bmp");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    DdutilDebugTexts = true;
    testing::internal::CaptureStderr();
    DDReLoadBitmap(surface, "data/none.bmp");
    // Switched off before the check, so the setting does not carry over into later tests.
    DdutilDebugTexts = false;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("handle is null"), std::string::npos);
}

// One way to damage a good bitmap. The bytes are written over the file first and the cut is made
// afterwards, so a case may use both.
struct CorruptCase {
    const char* name;
    std::size_t offset;
    std::vector<std::uint8_t> bytes;  // written over the good file at offset
    std::size_t truncateTo = 0;       // 0 = keep the length
    friend void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }
};

// Needs neither display nor folder, since the decoder is handed the bytes in memory.
class CorruptBitmap : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptBitmap, IsRejected) {
    // The good file is 54 header bytes plus 8 rows of 24 bytes, 246 in all, and the rows need no
    // padding. The offsets and lengths in the cases below rely on this size.
    auto file = MakeBmp24(8, 8, HolePicture);
    const CorruptCase& c = GetParam();
    std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(c.offset));
    if (c.truncateTo) file.resize(c.truncateTo);
    try {
        platform::DecodeBitmap(file, "data/corrupt.bmp");
        // Reached only when nothing was thrown. An exception of another type is not caught here
        // and fails the test as well.
        ADD_FAILURE() << c.name << " decoded";
    } catch (const common::FormatError& error) {
        // The error must carry the name passed in, although no file of that name was opened.
        EXPECT_EQ(error.fileName(), "data/corrupt.bmp");
        EXPECT_FALSE(error.problem().empty());
    }
}

// Offsets follow the layout that BmpHeaders writes: pixel offset at 10, info size at 14, width at
// 18, height at 22, depth at 28, compression at 30. Values are little-endian, so {0, 0, 0, 0x40}
// is a height of 0x40000000. The two cut-off cases write the correct "BM" again and differ only in
// length; 54 + 24 * 8 - 1 is 245, a single byte short.
INSTANTIATE_TEST_SUITE_P(Headers, CorruptBitmap,
                         ::testing::Values(CorruptCase{"no BM", 0, {'X', 'M'}},
                                           CorruptCase{"pixel offset past the end", 10, {0xFF, 0xFF, 0, 0}},
                                           CorruptCase{"unknown info size", 14, {41, 0, 0, 0}},
                                           CorruptCase{"zero width", 18, {0, 0, 0, 0}},
                                           CorruptCase{"huge height", 22, {0, 0, 0, 0x40}},
                                           CorruptCase{"depth 7", 28, {7, 0}},
                                           CorruptCase{"unknown compression", 30, {9, 0, 0, 0}},
                                           CorruptCase{"pixels cut off", 0, {'B', 'M'}, 54 + 24 * 8 - 1},
                                           CorruptCase{"header cut off", 0, {'B', 'M'}, 30}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "no BM" becomes "no_BM". Two cases must not become equal
                             // this way, because the names have to be unique.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
