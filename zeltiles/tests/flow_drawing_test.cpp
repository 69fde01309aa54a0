// Text, numbers and the status bar drawn from the two bitmap fonts.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "Core_Graphic.h"
#include "SysUtilsEx.h"
#include "defs.h"
#include "engine_fixture.h"
#include "statusbar.h"
#include "zelvoran.h"

using enginetest::BackPixel;
using enginetest::HeadlessDisplay;

using enginetest::MakeNumberedSheet;
namespace {

constexpr std::uint16_t Background = 0x0001;

void ClearBack() { platform::ColorFill(*BackBuffer(), nullptr, Background); }

// The digit shown at each of count places from (x, y); -1 where none is.
std::vector<int> DigitsShown(int x, int y, int count) {
    std::vector<int> digits;
    for (int i = 0; i < count; ++i) {
        const std::uint16_t pixel = BackPixel(x + 8 * i, y);
        digits.push_back(pixel == Background ? -1 : ((pixel - 2) & 0xFF) / 8);
    }
    return digits;
}

// The character code of the glyph shown at each of count places.
std::vector<int> GlyphsShown(int x, int y, int count) {
    std::vector<int> codes;
    for (int i = 0; i < count; ++i) {
        const std::uint16_t pixel = BackPixel(x + 8 * i, y);
        if (pixel == Background) {
            codes.push_back(-1);
            continue;
        }
        const int sx = (pixel - 2) & 0xFF, sy = (pixel - 2) >> 8;
        codes.push_back(32 + sx / 8 + 16 * (sy / 8));
    }
    return codes;
}

std::vector<int> Codes(const std::string& text) { return std::vector<int>(text.begin(), text.end()); }

TEST(FlowText, NumberToTextAndUpperText) {
    EXPECT_EQ(NumberToText(0), "0");
    EXPECT_EQ(NumberToText(499), "499");
    EXPECT_EQ(NumberToText(65535), "65535");
    EXPECT_EQ(NumberToText(-12), "-12");
    EXPECT_EQ(NumberToText(INT32_MIN), "-2147483648");
    EXPECT_EQ(UpperText("Press Fire To Start"), "PRESS FIRE TO START");
    EXPECT_EQ(UpperText("az`{@[AZ09"), "AZ`{@[AZ09");
    EXPECT_EQ(UpperText(std::string("\xe4q\xff", 3)), std::string("\xe4Q\xff", 3));
    EXPECT_EQ(UpperText(""), "");
}

struct NumberCase {
    std::int32_t value;
    std::int32_t places;
    std::vector<int> shown;  // one more place than asked: the last must stay empty
};

TEST(FlowText, DrawNumberShowsTheLastDigitsWithLeadingZeros) {
    HeadlessDisplay display;
    DigitsSurface = MakeNumberedSheet(80, 12);
    const NumberCase cases[] = {
        {7, 2, {0, 7, -1}},
        {123456789, 8, {2, 3, 4, 5, 6, 7, 8, 9, -1}},
        {255, 2, {5, 5, -1}},
        {0, 3, {0, 0, 0, -1}},
        {42, 0, {-1}},
        {-3, 1, {-1, -1}},
        // Negative remainders draw nothing; the quotient 0 still shows.
        {-5, 2, {0, -1, -1}},
    };
    for (const auto& c : cases) {
        ClearBack();
        DrawNumber(c.value, 40, 50, c.places);
        EXPECT_EQ(DigitsShown(40, 50, static_cast<int>(c.shown.size())), c.shown) << c.value << " in " << c.places;
        // Digits are 12 rows high and start at the given y.
        if (c.shown[0] >= 0) {
            EXPECT_NE(BackPixel(40, 61), Background);
            EXPECT_EQ(BackPixel(40, 62), Background);
            EXPECT_EQ(BackPixel(40, 49), Background);
        }
    }
}

TEST(FlowText, DrawTextUpperCasesAndAdvancesEightPixels) {
    HeadlessDisplay display;
    FontSurface = MakeNumberedSheet(128, 32);
    ClearBack();
    DrawText("Press Fire", 80, 100);
    EXPECT_EQ(GlyphsShown(80, 100, 11), [] {
        auto codes = Codes("PRESS FIRE");
        codes.push_back(-1);
        return codes;
    }());
    // Lower-case letters draw the very pixels of their upper-case form.
    std::vector<std::uint16_t> lower, upper;
    ClearBack();
    DrawText("zelvoran", 3, 7);
    for (int x = 0; x < 80; ++x) lower.push_back(BackPixel(x, 10));
    ClearBack();
    DrawText("ZELVORAN", 3, 7);
    for (int x = 0; x < 80; ++x) upper.push_back(BackPixel(x, 10));
    EXPECT_EQ(lower, upper);
    // Numbers as text are left-aligned and as wide as they are long.
    ClearBack();
    DrawText(NumberToText(499), 111, 226);
    EXPECT_EQ(GlyphsShown(111, 226, 4), (std::vector<int>{'4', '9', '9', -1}));
    ClearBack();
    DrawText(NumberToText(5), 166, 226);
    EXPECT_EQ(GlyphsShown(166, 226, 2), (std::vector<int>{'5', -1}));
    // An empty text draws nothing.
    ClearBack();
    DrawText("", 0, 0);
    EXPECT_EQ(BackPixel(0, 0), Background);
}

TEST(FlowText, GlyphRectanglesFollowTheCharacterCode) {
    EXPECT_EQ(GlyphRect(' ').left, 0);
    EXPECT_EQ(GlyphRect(' ').top, 0);
    EXPECT_EQ(GlyphRect('A').left, 8);    // code 65: column 1
    EXPECT_EQ(GlyphRect('A').top, 16);    // row 2
    EXPECT_EQ(GlyphRect('_').left, 120);  // code 95: last of the four rows
    EXPECT_EQ(GlyphRect('_').bottom, 32);
}

TEST(FlowStatus, EnergyBarWidths) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {{100, 73}, {99, 72}, {50, 36}, {1, 0}, {0, 0}};
    for (const auto& [energy, width] : cases) {
        const TRect bar = EnergyBarRect(energy);
        EXPECT_EQ(bar.left, 239);
        EXPECT_EQ(bar.top, 226);
        EXPECT_EQ(bar.bottom, 232);
        EXPECT_EQ(bar.right - bar.left, width) << "energy " << energy;
    }
    EXPECT_TRUE(RectIsEmpty(EnergyBarRect(-10)));
}

TEST(FlowStatus, StatusBarShowsTheHerosTallies) {
    HeadlessDisplay display;
    DigitsSurface = MakeNumberedSheet(80, 12);
    FontSurface = MakeNumberedSheet(128, 32);
    Hero = TZelvoran{};
    Hero.Lives = 255;  // the game-over marker while the last curtain closes
    Hero.Score = 123456789;
    Hero.Time = 499;
    Hero.Crystals = 5;
    Hero.Energy = 50;
    ClearBack();
    DrawStatusBar();
    EXPECT_EQ(DigitsShown(48, 16, 2), (std::vector<int>{5, 5}));
    EXPECT_EQ(DigitsShown(230, 16, 8), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(GlyphsShown(111, 226, 3), Codes("499"));
    EXPECT_EQ(GlyphsShown(166, 226, 1), Codes("5"));
    EXPECT_EQ(GlyphsShown(215, 226, 2), Codes("00"));
    const std::uint16_t green = platform::PackRgb565(0, 255, 100);
    EXPECT_EQ(BackPixel(239, 226), green);
    EXPECT_EQ(BackPixel(239 + 35, 231), green);
    EXPECT_NE(BackPixel(239 + 36, 228), green);
    EXPECT_NE(BackPixel(239, 232), green);
    Hero = TZelvoran{};
}

}  // namespace
