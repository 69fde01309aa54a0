#pragma once
// Text drawn on the CPU with the sans face the renderer uses for head-up
// text (Liberation Sans through SDL2_ttf): UTF-8, any script the face has
// (Latin, Cyrillic, Greek), for pictures composed outside a scene such as
// message boxes.
#include <cstdint>
#include <string>

#include "scene/formats/image.h"

namespace scene::render {

struct TTextStyle {
    int pixelHeight = 15;
    bool bold = false;
    std::uint8_t red = 0, green = 0, blue = 0;
    // Lines longer than this many pixels wrap at spaces; 0: no wrapping.
    int wrapWidth = 0;
};

// RGBA, rows from the top: the text's colour with the ink as alpha, one
// line height per line (or per "\n"). 0 × 0 for an empty text or when the
// face cannot be opened.
formats::Image DrawTextPicture(const std::string& utf8, const TTextStyle& style);

// Whether the face has a glyph of its own for every character (no
// missing-glyph boxes); false when the face cannot be opened or the text is
// not valid UTF-8.
bool FaceHasGlyphsFor(const std::string& utf8, bool bold = false);

}  // namespace scene::render
