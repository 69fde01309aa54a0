#pragma once
// Glyphs of a TrueType face rendered once into one texture. "Arial" and
// the other Windows sans faces are drawn with Liberation Sans, which has
// Arial's metrics.
#include <array>
#include <string>

#include "scene/core/objects.h"

namespace scene::render {

struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the atlas, v from the top
    int width = 0, height = 0;
    int advance = 0;
};

class FontAtlas {
public:
    // Empty (no texture) when the face cannot be found or opened.
    explicit FontAtlas(const TGLWindowsBitmapFont& font);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    bool Valid() const { return texture_ != 0; }
    unsigned Texture() const { return texture_; }
    int LineHeight() const { return lineHeight_; }
    const Glyph* Find(unsigned char c) const;

private:
    unsigned texture_ = 0;
    int lineHeight_ = 0;
    std::array<Glyph, 256> glyphs_{};
    std::array<bool, 256> present_{};
};

std::string FontFileFor(const std::string& fontName, bool bold);

}  // namespace scene::render
