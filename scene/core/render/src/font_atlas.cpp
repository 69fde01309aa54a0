/*
 * Draws a bitmap font's characters one by one on the CPU with SDL_ttf, packs them side by side
 * into a single row and uploads that row as one texture. The constructor does all of this and
 * needs a current OpenGL context; afterwards Find only looks up the stored rectangles. When no
 * face is found or opened the constructor returns before making a texture, so Valid stays false
 * and Find gives null for every character.
 */
#include "font_atlas.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include "scene/core/paths.h"

namespace scene::render {

// The font name is ignored and only bold picks the file. The first folder that has it wins; an
// empty result means neither does.
std::string FontFileFor(const std::string& /*fontName*/, bool bold) {
    // Every face the games name is a sans face; Liberation Sans stands in.
    const char* folders[] = {"/usr/share/fonts/truetype/liberation2/", "/usr/share/fonts/truetype/liberation/"};
    const std::string file = bold ? "LiberationSans-Bold.ttf" : "LiberationSans-Regular.ttf";
    for (const char* folder : folders)
        if (FileExists(folder + file)) return folder + file;
    return "";
}

FontAtlas::FontAtlas(const TGLWindowsBitmapFont& font) {
    const std::string file = FontFileFor(font.FontName, font.Bold);
    if (file.empty()) {
        std::fprintf(stderr, "font: no TrueType face for \"%s\"\n", font.FontName.c_str());
        return;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) return;
    // A height below 4, zero and negative ones included, opens the face at size 4.
    TTF_Font* face = TTF_OpenFont(file.c_str(), std::max(4, font.Height));
    if (!face) return;
    lineHeight_ = TTF_FontHeight(face);
    // Both ends are held to 255 because glyphs_ and present_ have 256 entries: a range of 32 to
    // 1000 loads 32 to 255.
    const int first = static_cast<int>(std::min<char32_t>(font.FirstChar, 255));
    const int last = static_cast<int>(std::min<char32_t>(font.LastChar, 255));
    // One row per glyph range: glyphs side by side.
    struct Rendered {
        int code;
        SDL_Surface* surface;
        int advance;
    };
    std::vector<Rendered> rendered;
    int atlasWidth = 0;
    const SDL_Color white{255, 255, 255, 255};
    for (int c = first; c <= last; ++c) {
        int minX, maxX, minY, maxY, advance;
        // A character that fails here or in the next steps is left out, and its present_ entry
        // stays false.
        if (TTF_GlyphMetrics(face, static_cast<Uint16>(c), &minX, &maxX, &minY, &maxY, &advance) != 0) continue;
        SDL_Surface* glyph = TTF_RenderGlyph_Blended(face, static_cast<Uint16>(c), white);
        if (!glyph) continue;
        // On a little-endian machine this format lays the bytes out as red, green, blue, alpha,
        // the order the GL_RGBA upload reads.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(glyph);
        if (!rgba) continue;
        rendered.push_back({c, rgba, advance});
        // The extra column stays transparent and keeps neighbours apart: glyphs 5 and 7 wide make
        // an atlas of 14, with the second starting at x = 6 and its u0 at 6/14.
        atlasWidth += rgba->w + 1;
    }
    const int atlasHeight = std::max(1, lineHeight_);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(std::max(1, atlasWidth)) * atlasHeight * 4, 0);
    int x = 0;
    for (const Rendered& r : rendered) {
        SDL_LockSurface(r.surface);
        const int h = std::min(r.surface->h, atlasHeight);
        for (int row = 0; row < h; ++row) {
            // Rows are stepped by pitch, not by width, because SDL may pad them.
            const auto* src = static_cast<const std::uint8_t*>(r.surface->pixels) + row * r.surface->pitch;
            std::copy(src, src + r.surface->w * 4,
                      pixels.begin() + (static_cast<std::ptrdiff_t>(row) * atlasWidth + x) * 4);
        }
        SDL_UnlockSurface(r.surface);
        Glyph& g = glyphs_[static_cast<std::size_t>(r.code)];
        g.width = r.surface->w;
        g.height = h;
        g.advance = r.advance;
        g.u0 = static_cast<float>(x) / static_cast<float>(atlasWidth);
        g.u1 = static_cast<float>(x + r.surface->w) / static_cast<float>(atlasWidth);
        g.v0 = 0.0f;
        g.v1 = static_cast<float>(h) / static_cast<float>(atlasHeight);
        present_[static_cast<std::size_t>(r.code)] = true;
        x += r.surface->w + 1;
        SDL_FreeSurface(r.surface);
    }
    TTF_CloseFont(face);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, std::max(1, atlasWidth), atlasHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    // No mipmaps are uploaded, and GL's default minifying filter would need them for the texture
    // to be complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

FontAtlas::~FontAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

const Glyph* FontAtlas::Find(unsigned char c) const { return present_[c] ? &glyphs_[c] : nullptr; }

}  // namespace scene::render
