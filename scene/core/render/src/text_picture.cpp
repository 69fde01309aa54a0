/*
 * Draws UTF-8 text with SDL_ttf into a tightly packed RGBA picture, and tells whether the face has
 * glyphs for a given text. Both jobs open the face anew through OpenFace, and the owning handles
 * close it on each way out. When a step fails, the caller gets an empty picture or false.
 */
#include "scene/render/text_picture.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <SDL.h>
#include <SDL_ttf.h>

#include "font_atlas.h"

namespace scene::render {

namespace {

// unique_ptr does not call its deleter for null, so a face that failed to open never reaches
// TTF_CloseFont.
struct FontCloser {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using FontHandle = std::unique_ptr<TTF_Font, FontCloser>;

struct SurfaceFreer {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfaceHandle = std::unique_ptr<SDL_Surface, SurfaceFreer>;

// Null when there is no font file, SDL_ttf will not start or the file will not open. Heights below
// 4 are raised to 4.
FontHandle OpenFace(int pixelHeight, bool bold) {
    const std::string file = FontFileFor("Arial", bold);
    if (file.empty()) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    return FontHandle(TTF_OpenFont(file.c_str(), std::max(4, pixelHeight)));
}

// Code points of a UTF-8 text; false when it is not valid UTF-8.
bool DecodeUtf8(const std::string& text, std::u32string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The leading one bits give the length: 0xC3 starts two bytes. A continuation byte in this
        // place, such as 0xA9, gives 0 and is refused.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return false;
        // The mask keeps the lead byte's payload, and each further byte adds six bits: C3 A9 gives
        // 3, then 3 * 64 + 0x29 = 0xE9.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next >> 6) != 0x2) return false;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace

formats::Image DrawTextPicture(const std::string& utf8, const TTextStyle& style) {
    formats::Image picture;
    if (utf8.empty()) return picture;
    const FontHandle face = OpenFace(style.pixelHeight, style.bold);
    if (!face) return picture;
    const SDL_Color colour{style.red, style.green, style.blue, 255};
    // A wrap width of zero or less means no wrapping by width.
    const SurfaceHandle rendered(
        style.wrapWidth > 0
            ? TTF_RenderUTF8_Blended_Wrapped(face.get(), utf8.c_str(), colour, static_cast<Uint32>(style.wrapWidth))
            : TTF_RenderUTF8_Blended(face.get(), utf8.c_str(), colour));
    if (!rendered) return picture;
    // SDL names the format by its packed value; on a little-endian machine the bytes then lie in
    // memory as R, G, B, A.
    const SurfaceHandle rgba(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ABGR8888, 0));
    if (!rgba) return picture;
    picture.width = rgba->w;
    picture.height = rgba->h;
    picture.pixels.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba.get());
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    // Copied row by row because a surface's pitch may be larger than its width times four.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(picture.pixels.data() + static_cast<std::size_t>(y) * row,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch, row);
    SDL_UnlockSurface(rgba.get());
    return picture;
}

// False for undecodable text or without a face. A newline needs no glyph, and empty text passes
// once the face opens. The size opened is immaterial, as glyph coverage does not depend on it.
bool FaceHasGlyphsFor(const std::string& utf8, bool bold) {
    std::u32string codePoints;
    if (!DecodeUtf8(utf8, codePoints)) return false;
    const FontHandle face = OpenFace(15, bold);
    if (!face) return false;
    return std::all_of(codePoints.begin(), codePoints.end(), [&](char32_t c) {
        return c == U'\n' || TTF_GlyphIsProvided32(face.get(), static_cast<Uint32>(c)) != 0;
    });
}

}  // namespace scene::render
