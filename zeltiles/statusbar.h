#pragma once
// Text and numbers in the two bitmap fonts, and the in-game status: lives
// and score at the top, time, crystals and energy on the bar at the bottom.
#include <cstdint>
#include <string_view>

#include "platform/rect.h"

// The text upper-cased, 8 x 8 glyphs from "data/font.bmp", from (x, y) to
// the right.
void DrawText(std::string_view text, std::int32_t x, std::int32_t y);

// The value's last `places` decimal digits with leading zeros, 8 x 12 digits
// from "data/digits.bmp", drawn from the right. Nothing when places <= 0.
void DrawNumber(std::int32_t value, std::int32_t x, std::int32_t y, std::int32_t places);

// The font glyph of a character code, 16 glyphs to a row from the space on.
TRect GlyphRect(std::uint8_t code);

// The filled part of the energy bar: Energy x 0.73, truncated toward zero.
TRect EnergyBarRect(std::int32_t energy);

// The whole status, drawn over the play field before the curtain.
void DrawStatusBar();
