// The renderer's texture cache: pictures uploaded to the card once per
// version (bottom row first, brightness and gamma applied), freed when the
// picture is gone.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "renderer_impl.h"

namespace scene::render {

namespace {

// OpenGL ES 3.0 takes RGBA pixels only into an RGBA texture: a texture
// without alpha is uploaded there with its alpha made opaque, which samples
// as the RGB texture does.
#if defined(__EMSCRIPTEN__)
constexpr bool kOpaqueAsRgba = true;
#else
// Desktop OpenGL drops the alpha itself when RGBA pixels go into an RGB texture.
constexpr bool kOpaqueAsRgba = false;
#endif

// Relies on the enum listing the two plain filters before the mipmapped ones.
bool IsMipmapped(TGLMinFilter filter) { return filter >= miNearestMipmapNearest; }

GLenum MinFilterOf(TGLMinFilter filter) {
    switch (filter) {
        case miNearest: return GL_NEAREST;
        case miLinear: return GL_LINEAR;
        case miNearestMipmapNearest: return GL_NEAREST_MIPMAP_NEAREST;
        case miLinearMipmapNearest: return GL_LINEAR_MIPMAP_NEAREST;
        case miNearestMipmapLinear: return GL_NEAREST_MIPMAP_LINEAR;
        default: return GL_LINEAR_MIPMAP_LINEAR;
    }
}

}  // namespace

// Returns the texture's name on the card, uploading only when it is new or its version has
// changed. 0 means there is no picture to show. Entries are keyed by serial number, and a new
// version reuses the same name.
GLuint Renderer::Impl::TextureFor(const TGLTexture& texture) {
    const Image* image = texture.GetImage();
    if (!image || image->width <= 0 || image->height <= 0) return 0;
    TextureEntry& entry = textures[texture.Serial()];
    // Taken along with the first upload, so that SweepTextures can tell when the texture is gone
    // without keeping it alive.
    if (!entry.id) entry.owner = texture.Lifetime();
    if (entry.id && entry.version == texture.Version()) return entry.id;
    if (!entry.id) glGenTextures(1, &entry.id);
    // Noted before Upload, which may turn the pixels down, so a picture with too few bytes is not
    // tried again until its version changes.
    entry.version = texture.Version();
    Upload(entry.id, texture, *image);
    ++texturesUploaded;
    return entry.id;
}

void Renderer::Impl::Upload(GLuint id, const TGLTexture& texture, const Image& image) const {
    // Four bytes a pixel whatever the texture format; a buffer too short for that is left alone
    // rather than read past its end.
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    if (image.pixels.size() < row * static_cast<std::size_t>(image.height)) return;
    // Bottom row first, so that t runs upwards; brightness and gamma
    // applied on the way.
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(image.height));
    // One entry for each byte value, so pow runs 256 times at most and not once per channel of
    // each pixel. At brightness 1 and gamma 2, 64 becomes sqrt(64 / 255) * 255, about 128; at
    // brightness 2, 200 is clamped to 255.
    std::array<std::uint8_t, 256> table;
    for (int v = 0; v < 256; ++v) {
        double x = v / 255.0 * texture.ImageBrightness;
        if (texture.ImageGamma > 0 && texture.ImageGamma != 1.0f)
            x = std::pow(std::clamp(x, 0.0, 1.0), 1.0 / texture.ImageGamma);
        table[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(std::lround(std::clamp(x, 0.0, 1.0) * 255.0));
    }
    const bool withoutAlpha = texture.TextureFormat == tfRGB || texture.TextureFormat == tfRGB16;
    const bool identity = texture.ImageBrightness == 1.0f && texture.ImageGamma == 1.0f;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* src = image.pixels.data() + static_cast<std::size_t>(image.height - 1 - y) * row;
        std::uint8_t* dst = pixels.data() + static_cast<std::size_t>(y) * row;
        std::memcpy(dst, src, row);
        // Only red, green and blue go through the table; alpha is not a brightness and keeps its
        // value.
        if (!identity)
            for (std::size_t i = 0; i < row; i += 4)
                for (int c = 0; c < 3; ++c)
                    dst[i + static_cast<std::size_t>(c)] = table[dst[i + static_cast<std::size_t>(c)]];
        if (texture.ImageAlpha == tiaOpaque || (kOpaqueAsRgba && withoutAlpha))
            for (std::size_t i = 3; i < row; i += 4) dst[i] = 255;
    }
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Only the storage format changes here; the pixels handed over are RGBA in both cases.
    const GLenum internal = withoutAlpha && !kOpaqueAsRgba ? GL_RGB8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    // Must follow the upload of level 0, from which the smaller levels are made. A mipmapped
    // filter without them leaves the texture incomplete.
    if (IsMipmapped(texture.MinFilter)) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(MinFilterOf(texture.MinFilter)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texture.MagFilter == maNearest ? GL_NEAREST : GL_LINEAR);
    const bool wrapS = texture.TextureWrap == twBoth || texture.TextureWrap == twHorizontal;
    const bool wrapT = texture.TextureWrap == twBoth || texture.TextureWrap == twVertical;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    // A level of 1 is a texture's default, so the extension's parameter is then left untouched.
    if (texture.FilteringQuality == tfAnisotropic && anisotropy > 1.0f)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
}

// Frees the card's copy of textures whose owner has gone. It calls OpenGL, so the context must be
// current; erase hands back the next entry, which keeps the loop valid.
void Renderer::Impl::SweepTextures() {
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace scene::render
