#pragma once
// The GL objects the effect drawings share: a small shader (homogeneous
// positions, texture coordinates, colours) with and without a texture, a
// streamed vertex buffer and the particle textures.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "scene/core/types.h"
#include "scene/render/gl_program.h"
#include "scene/render/renderer.h"

namespace scene::effects {

struct EffectVertex {
    glm::vec4 position;
    glm::vec2 texCoord{0.0f};
    glm::vec4 colour{1.0f};
};

class EffectsGl {
public:
    EffectsGl();
    ~EffectsGl();
    EffectsGl(const EffectsGl&) = delete;
    EffectsGl& operator=(const EffectsGl&) = delete;

    // The instance that belongs to this renderer (made on first use).
    static EffectsGl& For(render::Renderer& renderer);

    // Texture 0: plain vertex colours.
    void Use(const TMatrix& viewProjection, GLuint texture);
    void Draw(std::span<const EffectVertex> vertices);
    // Depth clamping for the plain drawing (volume ends at infinity): the
    // GL's own on the desktop, done in the vertex shader where the GL has
    // none (OpenGL ES 3.0).
    void ClampDepth(bool on);
    // A texture for a picture version, uploaded once.
    GLuint Texture(std::uint64_t version, int width, int height, const std::uint8_t* rgba);

private:
    render::GlProgram plain_, textured_;
    GLint plainViewProjection_ = -1, texturedViewProjection_ = -1, plainClampDepth_ = -1;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    struct CachedTexture {
        GLuint id = 0;
        std::uint64_t version = 0;
    };
    std::vector<CachedTexture> textures_;
};

}  // namespace scene::effects
