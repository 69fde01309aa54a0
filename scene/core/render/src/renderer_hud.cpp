// The renderer's head-up display: sprites and bitmap-font text drawn over
// the picture in pixels from the top left.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "renderer_impl.h"

namespace scene::render {

// Pairs with EndHud. A variant must already be current, because both matrix calls upload to it at
// once; they also store the values, so a later UseVariant hands the pixel projection on.
void Renderer::Impl::BeginHud() {
    // Bottom is the view height and top is 0, so y grows downwards: with a height of 600, y = 0 is
    // the top edge and y = 600 the bottom one.
    SetViewProjection(
        glm::ortho(0.0f, static_cast<float>(rci.viewWidth), static_cast<float>(rci.viewHeight), 0.0f, -1.0f, 1.0f));
    SetMatrices(TMatrix(1.0f));
    glDisable(GL_DEPTH_TEST);
}

// Puts back the frame's own projection and the depth test. The model matrix stays the identity
// from BeginHud, so whatever draws next has to set its own.
void Renderer::Impl::EndHud() {
    glEnable(GL_DEPTH_TEST);
    SetViewProjection(viewProjection);
}

void Renderer::Impl::DrawHudSprite(TGLHUDSprite& sprite, const TMatrix& world) {
    BeginHud();
    ApplyMaterial(Effective(sprite.Material), sprite.NoZWrite, nullptr, 1.0f, true);
    const glm::vec2 centre(world[3].x, world[3].y);
    const float angle = glm::radians(sprite.Rotation), c = std::cos(angle), s = std::sin(angle);
    // Half the width and half the height as rotated screen vectors. A width of 64 at scale 1 gives
    // (32, 0) unrotated and (0, 32) at 90 degrees; as y runs down, a positive angle turns
    // clockwise.
    const glm::vec2 rx = glm::vec2(c, s) * (sprite.Width * 0.5f * world[0].x);
    const glm::vec2 ry = glm::vec2(-s, c) * (sprite.Height * 0.5f * world[1].y);
    // Screen y runs down, texture t runs up: the top edge takes t = 1.
    const glm::vec3 corners[4] = {glm::vec3(centre - rx + ry, 0), glm::vec3(centre + rx + ry, 0),
                                  glm::vec3(centre + rx - ry, 0), glm::vec3(centre - rx - ry, 0)};
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<StreamVertex>& v = NewStream();
    PushQuad(v, corners, uvs, {0, 0, 1}, glm::vec4(1.0f));
    DrawStream(v, GL_TRIANGLES);
    EndHud();
}

void Renderer::Impl::DrawHudText(TGLHUDText& text, const TMatrix& world) {
    if (!text.BitmapFont || text.Text.empty()) return;
    // One atlas per font address, built at first use. An invalid one stays in the map too, so a
    // failed font is not built again on each draw.
    auto& atlas = fonts[text.BitmapFont];
    if (!atlas) atlas = std::make_unique<FontAtlas>(*text.BitmapFont);
    if (!atlas->Valid()) return;
    BeginHud();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // Has to precede the uniforms below, which go to whichever program is current.
    UseVariant(kFeatureTextured);
    const glm::vec4 colour = text.BitmapFont->Color * text.ModulateColor;
    glUniform4fv(program->Uniform("uDiffuse"), 1, glm::value_ptr(colour));
    glUniform1f(program->Uniform("uAlpha"), 1.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas->Texture());
    std::vector<StreamVertex>& v = NewStream();
    float y = world[3].y;
    std::size_t lineStart = 0;
    // The test is <= so that text ending in a newline still gets its last, empty line; lineEnd + 1
    // then passes the size and ends the loop.
    while (lineStart <= text.Text.size()) {
        std::size_t lineEnd = text.Text.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = text.Text.size();
        float lineWidth = 0;
        for (std::size_t i = lineStart; i < lineEnd; ++i)
            if (const Glyph* g = atlas->Find(static_cast<unsigned char>(text.Text[i])))
                lineWidth += static_cast<float>(g->advance);
        float x = world[3].x;
        if (text.Alignment == taRightJustify) x -= lineWidth;
        if (text.Alignment == taCenter) x -= lineWidth * 0.5f;
        for (std::size_t i = lineStart; i < lineEnd; ++i) {
            const Glyph* g = atlas->Find(static_cast<unsigned char>(text.Text[i]));
            if (!g) continue;
            const float w = static_cast<float>(g->width), h = static_cast<float>(g->height);
            const glm::vec3 corners[4] = {{x, y, 0}, {x + w, y, 0}, {x + w, y + h, 0}, {x, y + h, 0}};
            const glm::vec2 uvs[4] = {{g->u0, g->v0}, {g->u1, g->v0}, {g->u1, g->v1}, {g->u0, g->v1}};
            PushQuad(v, corners, uvs, {0, 0, 1}, glm::vec4(1.0f));
            x += static_cast<float>(g->advance);
        }
        y += static_cast<float>(atlas->LineHeight());
        lineStart = lineEnd + 1;
    }
    DrawStream(v, GL_TRIANGLES);
    glDepthMask(GL_TRUE);
    EndHud();
}

}  // namespace scene::render
