/*
 * Draws text, fixed-width numbers and the status bar by copying cells out of glyph and digit
 * pictures to the back buffer. DrawStatusBar takes its readings from Hero and draws the bar's
 * picture before the values that lie on it, since later draws cover earlier ones.
 */
#include "statusbar.h"

#include "Core_Graphic.h"
#include "SysUtilsEx.h"
#include "defs.h"
#include "zelvoran.h"

namespace {
constexpr int GlyphSize = 8;
constexpr int GlyphsPerRow = 16;
constexpr int DigitWidth = 8;
constexpr int DigitHeight = 12;
}  // namespace

// Needs a code of at least 32. 'A' (65) has index 33: column 1, row 2, so left 8 and top 16.
TRect GlyphRect(std::uint8_t code) {
    const int index = code - 32;
    const int left = GlyphSize * (index % GlyphsPerRow);
    const int top = GlyphSize * (index / GlyphsPerRow);
    return TRect{left, top, left + GlyphSize, top + GlyphSize};
}

void DrawText(std::string_view text, std::int32_t x, std::int32_t y) {
    const std::string upper = UpperText(text);
    for (std::size_t i = 0; i < upper.size(); ++i) {
        // Unsigned, or bytes above 127 could turn negative and be skipped as control characters.
        const auto code = static_cast<std::uint8_t>(upper[i]);
        // Control characters have no glyph; they keep their place.
        if (code < 32) continue;
        BltSprite(x + GlyphSize * static_cast<std::int32_t>(i), y, FontSurface, GlyphRect(code));
    }
}

// Fills the places from the right, with leading zeros; digits beyond them are dropped. In two
// places 7 shows as 07 and 123 as 23.
void DrawNumber(std::int32_t value, std::int32_t x, std::int32_t y, std::int32_t places) {
    for (std::int32_t k = 1; k <= places; ++k) {
        // Negative values give negative remainders; their rectangles lie
        // left of the picture and draw nothing.
        const std::int32_t digit = value % 10;
        const TRect source{DigitWidth * digit, 0, DigitWidth * digit + DigitWidth, DigitHeight};
        BltSprite(x + DigitWidth * (places - k), y, DigitsSurface, source);
        value /= 10;
    }
}

// The fraction is cut off: energy 50 gives 36.5, so 36 pixels and a right edge of 275.
TRect EnergyBarRect(std::int32_t energy) {
    const auto width = static_cast<std::int32_t>(energy * 0.73);
    return TRect{239, 226, 239 + width, 232};
}

void DrawStatusBar() {
    BltSprite(16, 16, LivesSurface);
    DrawNumber(Hero.Lives, 48, 16, 2);
    BltSprite(0, 217, BarSurface);
    DrawText(NumberToText(Hero.Time), 111, 226);
    DrawText(NumberToText(Hero.Crystals), 166, 226);
    DrawText("00", 215, 226);
    BltSprite(220, 8, ScoreSurface);
    DrawNumber(Hero.Score, 230, 16, 8);
    const TRect bar = EnergyBarRect(Hero.Energy);
    if (!RectIsEmpty(bar)) FillBackBufferRect(0, 255, 100, bar);
}
