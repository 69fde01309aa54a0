// Draws a particle renderer's particles: camera-facing sprites, farthest
// first, added onto the picture.
#include <algorithm>
#include <cmath>

#include "effects_gl.h"
#include "effect_drawings.h"
#include "scene/effects/particle_fx.h"

namespace scene::effects {

namespace {

// Must match what PushSprite appends, three vertices for each of four triangles, or the reserve in
// DrawParticleRenderer falls short.
constexpr std::size_t kVerticesPerSprite = 12;  // four triangles

// Builds the sprite in world space from the camera's right and up axes, turned by the manager's
// and the particle's angles together. rx and ry stay perpendicular and of length radius, so the
// square's edge is twice the radius.
void PushSprite(std::vector<EffectVertex>& out, const TGLParticleFXManager& manager, const TGLParticle& p,
                const TParticleLook& look, const glm::vec3& right, const glm::vec3& up) {
    const float radius = manager.ParticleSize * look.sizeScale * p.EffectScale;
    const float angle = manager.Rotation + p.Rotation;
    const float c = std::cos(angle), s = std::sin(angle);
    const glm::vec3 rx = (right * c + up * s) * radius;
    const glm::vec3 ry = (up * c - right * s) * radius;
    const int columns = std::max(1, manager.SpriteColumns());
    const float cell = 1.0f / static_cast<float>(columns);
    // Sprites are numbered along rows: with 2 columns, index 3 gives column 1, row 1, so lo is
    // (0.5, 0.5) and hi is (1, 1).
    const glm::vec2 lo(static_cast<float>(p.SpriteIndex % columns) * cell,
                       static_cast<float>(p.SpriteIndex / columns) * cell);
    const glm::vec2 hi = lo + glm::vec2(cell);
    const EffectVertex centre{glm::vec4(p.Position, 1.0f), (lo + hi) * 0.5f, look.inner};
    const EffectVertex corners[4] = {
        {glm::vec4(p.Position - rx - ry, 1.0f), {lo.x, lo.y}, look.outer},
        {glm::vec4(p.Position + rx - ry, 1.0f), {hi.x, lo.y}, look.outer},
        {glm::vec4(p.Position + rx + ry, 1.0f), {hi.x, hi.y}, look.outer},
        {glm::vec4(p.Position - rx + ry, 1.0f), {lo.x, hi.y}, look.outer},
    };
    // A fan of four triangles, so the inner colour sits in the middle.
    for (int i = 0; i < 4; ++i) out.insert(out.end(), {centre, corners[i], corners[(i + 1) % 4]});
}

}  // namespace

// Particles are drawn before the object's children, and the GL state is put back in between so
// that the children do not inherit blending or the depth settings.
void DrawParticleRenderer(TGLBaseSceneObject& object, const TMatrix& world, render::Renderer& renderer) {
    auto& fx = static_cast<TGLParticleFXRenderer&>(object);
    const TRenderContextInfo& rci = renderer.Context();
    const TMatrix& view = rci.viewMatrix;
    thread_local TParticleOrder orderScratch;  // storage kept from frame to frame
    const std::vector<TParticleRef>& order = BackToFrontOrder(fx.Managers(), view, orderScratch);
    if (!order.empty()) {
        EffectsGl& gl = EffectsGl::For(renderer);
        // glm matrices are indexed column first, so these pick the first two rows of the view
        // rotation: the camera's right and up axes in world space.
        const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
        const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
        glEnable(GL_BLEND);
        // The sprite's colour, weighted by its alpha, is added to what is there, so a sprite can
        // only brighten a pixel.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDisable(GL_CULL_FACE);
        glDepthMask(fx.ZWrite ? GL_TRUE : GL_FALSE);
        if (fx.ZTest)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        thread_local std::vector<EffectVertex> batch;  // storage kept from frame to frame
        batch.clear();
        // Room for every particle the managers have room for, so the batch
        // grows only when their room does.
        std::size_t room = 0;
        for (const TGLParticleFXManager* manager : fx.Managers()) room += manager->Particles().capacity();
        batch.reserve(room * kVerticesPerSprite);
        TGLParticleFXManager* batchManager = nullptr;
        // Draws the collected run with batchManager's picture, so it must run before batchManager
        // changes. The first call finds no manager and does nothing.
        auto flush = [&] {
            if (!batchManager || batch.empty()) return;
            // SpriteImage comes before ImageVersion because it may rebuild the picture and so
            // change the version; the other way round, new pixels could be filed under the old
            // number.
            const formats::Image& image = batchManager->SpriteImage();
            const GLuint texture = gl.Texture(batchManager->ImageVersion(), image.width, image.height,
                                              image.pixels.empty() ? nullptr : image.pixels.data());
            gl.Use(rci.projectionMatrix * view, texture);
            gl.Draw(batch);
            batch.clear();
        };
        // Consecutive particles of one manager share a texture and a draw.
        for (const TParticleRef& ref : order) {
            TGLParticleFXManager* manager = fx.Managers()[ref.manager];
            // Depth order comes before batching: particles of managers A, A, B, A take three
            // draws.
            if (manager != batchManager) {
                flush();
                batchManager = manager;
            }
            const TGLParticle& particle = manager->Particles()[ref.particle];
            // Age is measured on the manager's own clock, the one that stamped CreationTime. A
            // particle can be past its life here if LifeColors was shortened since the last step.
            const TParticleLook look = manager->LookAt(manager->CurrentTime() - particle.CreationTime);
            if (look.alive) PushSprite(batch, *manager, particle, look, right, up);
        }
        // The last run has no manager change after it to send it off.
        flush();
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        renderer.RestoreState();
    }
    renderer.RenderChildren(object, world);
}

}  // namespace scene::effects
