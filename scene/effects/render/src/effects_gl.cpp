/*
 * Compiles two shader programs over one vertex layout, streams triangles through a single buffer
 * and caches pictures as textures by version. A drawing fetches the shared instance with For, then
 * calls Use to choose program, matrix and texture, then Draw. Draw sets no program itself, so it
 * runs with whatever was made current last. All of it needs the renderer's GL context to be
 * current, the destructor included.
 */
#include "effects_gl.h"

#include <cstddef>
#include <memory>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "scene/render/glsl_version.h"

namespace scene::effects {

namespace {

// Positions come in with their own w, so a point with w = 0 passes through the matrix as a
// direction and ends at infinity.
const char* kVertexShader = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec2 aTexCoord;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProjection;
out vec2 vTexCoord;
out vec4 vColour;
#ifdef GL_ES
uniform bool uClampDepth;
#endif
void main() {
    gl_Position = uViewProjection * aPosition;
#ifdef GL_ES
    // ES 3.0 has no depth clamp: a far end at infinity is pulled onto the
    // far plane here rather than clipped away.
    if (uClampDepth) gl_Position.z = min(gl_Position.z, gl_Position.w);
#endif
    vTexCoord = aTexCoord;
    vColour = aColour;
}
)";

// Two variants rather than a uniform switch: a software rasteriser runs
// the texture lookup of a switch for every fragment, taken or not.
const char* kPlainFragmentShader = R"(
in vec4 vColour;
out vec4 fragColour;
void main() {
    fragColour = vColour;
}
)";

const char* kTexturedFragmentShader = R"(
in vec2 vTexCoord;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
    fragColour = vColour * texture(uTexture, vTexCoord);
}
)";

// Keeps the textures of the latest few picture versions.
constexpr std::size_t kMaxTextures = 16;

// The version text goes in front because GLSL accepts a #version directive only ahead of all other
// code.
std::string WithVersion(const char* body) { return std::string(render::kGlslVersion) + body; }

}  // namespace

// The temporary strings behind c_str() last until each program's constructor has returned.
EffectsGl::EffectsGl()
    : plain_(WithVersion(kVertexShader).c_str(), WithVersion(kPlainFragmentShader).c_str()),
      textured_(WithVersion(kVertexShader).c_str(), WithVersion(kTexturedFragmentShader).c_str()) {
    plainViewProjection_ = plain_.Uniform("uViewProjection");
    plainClampDepth_ = plain_.Uniform("uClampDepth");
    texturedViewProjection_ = textured_.Uniform("uViewProjection");
    glUseProgram(textured_.Id());
    // A sampler's texture unit is stored in the program, so setting it once is enough; glUniform1i
    // writes to the current program, hence the glUseProgram before it. Unit 0 matches the one Use
    // binds to.
    glUniform1i(textured_.Uniform("uTexture"), 0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(EffectVertex));
    glEnableVertexAttribArray(0);
    // Each pointer call records the buffer bound at that moment in the vertex array, so vbo_ must
    // be bound first. Draw can then refill the buffer without describing the layout again.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(EffectVertex, texCoord)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(EffectVertex, colour)));
    glBindVertexArray(0);
}

EffectsGl::~EffectsGl() {
    for (const CachedTexture& t : textures_) glDeleteTextures(1, &t.id);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

EffectsGl& EffectsGl::For(render::Renderer& renderer) {
    // Only the address of key matters: it is unique in the program and so names this library's
    // slot in the renderer.
    static const char key = 0;
    std::shared_ptr<void>& slot = renderer.ExtensionData(&key);
    // A shared_ptr<void> made from make_shared<EffectsGl> still remembers the real type, so
    // releasing the slot runs ~EffectsGl.
    if (!slot) slot = std::make_shared<EffectsGl>();
    return *static_cast<EffectsGl*>(slot.get());
}

// Uniform locations belong to one program, so each has its own. A 0 from Texture selects the plain
// program, and the sprites then show their vertex colours alone.
void EffectsGl::Use(const TMatrix& viewProjection, GLuint texture) {
    const render::GlProgram& program = texture ? textured_ : plain_;
    glUseProgram(program.Id());
    glUniformMatrix4fv(texture ? texturedViewProjection_ : plainViewProjection_, 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void EffectsGl::ClampDepth(bool on) {
#ifdef GL_DEPTH_CLAMP
    if (on) {
        glEnable(GL_DEPTH_CLAMP);
    } else {
        glDisable(GL_DEPTH_CLAMP);
    }
#else
    // The flag is kept in the plain program until changed, so a caller that turns it on must turn
    // it off again. This also leaves plain_ current, so Use has to follow before anything textured
    // is drawn.
    glUseProgram(plain_.Id());
    glUniform1i(plainClampDepth_, on ? 1 : 0);
#endif
}

void EffectsGl::Draw(std::span<const EffectVertex> vertices) {
    if (vertices.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Replacing the whole store lets the driver hand out fresh memory instead of waiting for an
    // earlier draw that still reads the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
}

// A hit looks at the version alone and ignores size and pixels, so a changed picture needs a new
// version to be uploaded. Bad input gives 0 and is not cached, so a later call can still succeed.
GLuint EffectsGl::Texture(std::uint64_t version, int width, int height, const std::uint8_t* rgba) {
    for (const CachedTexture& t : textures_)
        if (t.version == version) return t.id;
    if (width <= 0 || height <= 0 || !rgba) return 0;
    if (textures_.size() >= kMaxTextures) {
        // The front entry is the oldest upload, not the least recently used: a 17th picture pushes
        // out the first, which is uploaded again if it is asked for later.
        glDeleteTextures(1, &textures_.front().id);
        textures_.erase(textures_.begin());
    }
    CachedTexture entry;
    entry.version = version;
    glGenTextures(1, &entry.id);
    glBindTexture(GL_TEXTURE_2D, entry.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The minifying filter below reads mipmaps; without them the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    textures_.push_back(entry);
    return entry.id;
}

}  // namespace scene::effects
