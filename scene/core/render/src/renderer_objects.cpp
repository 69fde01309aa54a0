// The renderer's simple objects and the sky: planes, camera-facing sprites
// (animated ones cut from a sheet) and the sky dome's coloured bands.
#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include "renderer_impl.h"

namespace scene::render {

// The quad lies in its local z = 0 plane, centred on the origin and facing +Z, so a plane 4 wide
// and 2 high runs from (-2, -1) to (2, 1). Where it stands and faces in the scene comes from world
// alone.
void Renderer::Impl::DrawPlane(TGLPlane& plane, const TMatrix& world) {
    ApplyMaterial(Effective(plane.Material), plane.NoZWrite, nullptr);
    SetMatrices(world);
    const float w = plane.Width * 0.5f, h = plane.Height * 0.5f;
    const glm::vec3 corners[4] = {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}};
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<StreamVertex>& v = NewStream();
    PushQuad(v, corners, uvs, {0, 0, 1}, glm::vec4(1.0f));
    DrawStream(v, GL_TRIANGLES);
}

// A camera-facing rectangle centred on world's position.
void Renderer::Impl::DrawBillboard(const TMatrix& world, float width, float height, float rotationDegrees,
                                   const glm::vec2 uv0, const glm::vec2 uv1) {
    const glm::vec3 centre(world[3]);
    // While the view matrix holds only rotation and translation, the rows of its upper 3x3 are the
    // camera's right and up axes in world space. glm indexes the column first, so a row is read
    // across [0], [1] and [2].
    const glm::vec3 right(rci.viewMatrix[0][0], rci.viewMatrix[1][0], rci.viewMatrix[2][0]);
    const glm::vec3 up(rci.viewMatrix[0][1], rci.viewMatrix[1][1], rci.viewMatrix[2][1]);
    const float angle = glm::radians(rotationDegrees);
    const float c = std::cos(angle), s = std::sin(angle);
    // Turns both axes within the camera's plane and scales them to half the size. At 90 degrees rx
    // points up and ry points left, a counter-clockwise turn on the screen.
    const glm::vec3 rx = (right * c + up * s) * (width * 0.5f);
    const glm::vec3 ry = (up * c - right * s) * (height * 0.5f);
    const glm::vec3 corners[4] = {centre - rx - ry, centre + rx - ry, centre + rx + ry, centre - rx + ry};
    const glm::vec2 uvs[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
    // The corners are already in world space, so the model matrix must be the identity or world
    // would be applied twice.
    SetMatrices(TMatrix(1.0f));
    std::vector<StreamVertex>& v = NewStream();
    // The tiny z offset keeps normalize from dividing by zero when the camera sits exactly on the
    // centre.
    PushQuad(v, corners, uvs, glm::normalize(rci.cameraPosition - centre + glm::vec3(0, 0, 1e-6f)), glm::vec4(1.0f));
    // Culling goes off for this draw alone and is put back as it was found, so mirrored or turned
    // quads show and later draws are unaffected.
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);
    DrawStream(v, GL_TRIANGLES);
    if (cull) glEnable(GL_CULL_FACE);
}

void Renderer::Impl::DrawSprite(TGLSprite& sprite, const TMatrix& world) {
    ApplyMaterial(Effective(sprite.Material), sprite.NoZWrite, nullptr, sprite.AlphaChannel);
    // Mirroring swaps the texture coordinates at the two ends and leaves the geometry alone: with
    // MirrorU, u runs from 1 to 0.
    const glm::vec2 uv0(sprite.MirrorU ? 1.0f : 0.0f, sprite.MirrorV ? 1.0f : 0.0f);
    const glm::vec2 uv1(sprite.MirrorU ? 0.0f : 1.0f, sprite.MirrorV ? 0.0f : 1.0f);
    // DrawBillboard takes only the position from world, so the scale has to go into the size here;
    // world's rotation has no effect.
    const float scale = MaxScale(world);
    DrawBillboard(world, sprite.Width * scale, sprite.Height * scale, sprite.Rotation, uv0, uv1);
}

void Renderer::Impl::DrawAnimatedSprite(TGLAnimatedSprite& sprite, const TMatrix& world) {
    const TSpriteAnimation* animation = sprite.CurrentAnimation();
    if (!animation) return;
    const TGLLibMaterial* lib = FindLibMaterial(sprite.MaterialLibrary, animation->LibMaterialName);
    if (!lib) return;
    const Image* sheet = lib->Material.Texture.GetImage();
    glm::vec2 uv0(0.0f), uv1(1.0f);
    if (sheet && animation->FrameWidth > 0 && animation->FrameHeight > 0) {
        // At least one column and one row, so the modulo below never divides by zero, even when a
        // frame is larger than the sheet.
        const int columns = std::max(1, sheet->width / animation->FrameWidth);
        const int rows = std::max(1, sheet->height / animation->FrameHeight);
        // The second modulo brings negative frames into range: with 8 cells, frame 10 becomes 2
        // and frame -1 becomes 7.
        const int frame = ((sprite.CurrentFrame() % (columns * rows)) + columns * rows) % (columns * rows);
        const float fw = static_cast<float>(animation->FrameWidth) / static_cast<float>(sheet->width);
        const float fh = static_cast<float>(animation->FrameHeight) / static_cast<float>(sheet->height);
        const float left = static_cast<float>(frame % columns) * fw;
        // Cells count from the top left, row by row, while t runs upwards. On a 256 x 128 sheet of
        // 64 x 64 frames, frame 5 is column 1 of row 1, which gives uv0 (0.25, 0) and uv1 (0.5,
        // 0.5).
        const float top = 1.0f - static_cast<float>(frame / columns) * fh;
        uv0 = {left, top - fh};
        uv1 = {left + fw, top};
    }
    ApplyMaterial(lib->Material, true, nullptr);
    const float scale = MaxScale(world);
    // Pixels per world unit: a 64 pixel frame at ratio 32 is 2 units wide before scaling. Zero or
    // less counts as 1.
    const float ratio = sprite.PixelRatio > 0 ? sprite.PixelRatio : 1.0f;
    DrawBillboard(world, static_cast<float>(animation->FrameWidth) / ratio * scale,
                  static_cast<float>(animation->FrameHeight) / ratio * scale, static_cast<float>(sprite.Rotation), uv0,
                  uv1);
}

// Draws a dome of radius 1 around the camera. It ignores depth and paints over what is already
// there, so it has to come before the scene's objects.
void Renderer::Impl::DrawSkyDome(TGLSkyDome& dome, const TMatrix& world) {
    glm::mat3 rotation(world);
    // Takes the scale out of world's axes, leaving only their directions; an axis of zero length
    // would give NaN here.
    for (int i = 0; i < 3; ++i) rotation[i] = glm::normalize(rotation[i]);
    TMatrix view = rci.viewMatrix;
    // Without the view's translation the camera stays at the dome's centre however far it moves.
    view[3] = glm::vec4(0, 0, 0, 1);
    SetViewProjection(rci.projectionMatrix * view);
    TGLMaterial& plain = skyMaterial;
    // White and unlit, so the bands' vertex colours reach the screen unchanged.
    plain.FrontProperties.Diffuse = glm::vec4(1.0f);
    plain.MaterialOptions.moNoLighting = true;
    plain.FaceCulling = fcNoCull;
    ApplyMaterial(plain, true, nullptr);
    // With the depth test off OpenGL writes no depth either, so the small dome cannot hide what is
    // drawn after it.
    glDisable(GL_DEPTH_TEST);
    SetMatrices(TMatrix(glm::mat4(rotation)));
    std::vector<StreamVertex>& v = NewStream();
    // The dome's horizon circles its left and up axes; its pole lies on its
    // direction axis, so pitching it by 90 degrees stands it upright.
    auto point = [](float elevation, float azimuth) {
        return glm::vec3(std::cos(elevation) * std::cos(azimuth), std::cos(elevation) * std::sin(azimuth),
                         std::sin(elevation));
    };
    for (const TSkyDomeBand& band : dome.Bands) {
        // Fewer than three slices enclose nothing; the upper limits hold a band to 64 * 256 * 6 =
        // 98304 vertices.
        const int stacks = std::clamp(band.Stacks, 1, 64), slices = std::clamp(band.Slices, 3, 256);
        for (int i = 0; i < stacks; ++i) {
            // Angle and colour share the same fractions: a band from 0 to 90 degrees in 3 stacks
            // has its second stack from 30 to 60 degrees, coloured from one third to two thirds of
            // the way.
            const float f0 = static_cast<float>(i) / stacks, f1 = static_cast<float>(i + 1) / stacks;
            const float e0 = glm::radians(band.StartAngle + (band.StopAngle - band.StartAngle) * f0);
            const float e1 = glm::radians(band.StartAngle + (band.StopAngle - band.StartAngle) * f1);
            const glm::vec4 c0 = band.StartColor + (band.StopColor - band.StartColor) * f0;
            const glm::vec4 c1 = band.StartColor + (band.StopColor - band.StartColor) * f1;
            for (int j = 0; j < slices; ++j) {
                const float a0 = glm::two_pi<float>() * static_cast<float>(j) / slices;
                const float a1 = glm::two_pi<float>() * static_cast<float>(j + 1) / slices;
                const StreamVertex p00{point(e0, a0), {0, 0, 1}, {}, {}, c0}, p01{point(e0, a1), {0, 0, 1}, {}, {}, c0};
                const StreamVertex p10{point(e1, a0), {0, 0, 1}, {}, {}, c1}, p11{point(e1, a1), {0, 0, 1}, {}, {}, c1};
                v.insert(v.end(), {p00, p01, p11, p00, p11, p10});
            }
        }
    }
    DrawStream(v, GL_TRIANGLES);
    glEnable(GL_DEPTH_TEST);
    // Puts the camera's full matrix back; otherwise later objects would be drawn as if the camera
    // stood at the origin.
    SetViewProjection(viewProjection);
}

}  // namespace scene::render
