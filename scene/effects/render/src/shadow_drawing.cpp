// Draws a shadow volume: its children first, then for each light the
// occluders' silhouette volumes into the stencil buffer (depth pass, no
// caps), then a darkening layer wherever the count is not zero.
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "effect_drawings.h"
#include "effects_gl.h"
#include "scene/effects/shadow_volume.h"

namespace scene::effects {

namespace {

bool WithinRadius(float radius, const TAffineVector& a, const TAffineVector& b) {
    return radius <= 0.0f || glm::length(a - b) <= radius;
}

// World-space volume triangles of every casting occluder for one light.
std::vector<EffectVertex> VolumeTriangles(const TGLShadowVolume& volume, const TGLShadowVolumeLight& entry,
                                          const TGLLightSource& light) {
    std::vector<EffectVertex> out;
    const TVector lightWorld = LightVector(light);
    for (const TGLShadowVolumeCaster& caster : volume.Occluders) {
        if (!CasterCasts(caster)) continue;
        TGLBaseMesh& mesh = *caster.Caster.get();
        const TMatrix world = mesh.AbsoluteMatrix();
        if (lightWorld.w != 0.0f) {
            const TAffineVector at(world[3]);
            if (!WithinRadius(caster.EffectiveRadius, at, TAffineVector(lightWorld)) ||
                !WithinRadius(entry.EffectiveRadius, at, TAffineVector(lightWorld)))
                continue;
        }
        const TVector lightLocal = glm::inverse(world) * lightWorld;
        const auto& connectivity = mesh.Connectivity();
        const int count = std::min(mesh.MeshObjects.Count(), static_cast<int>(connectivity.size()));
        for (int i = 0; i < count; ++i) {
            const std::vector<TAffineVector> vertices = CurrentVertices(mesh, mesh.MeshObjects[i]);
            const auto edges = SilhouetteEdges(connectivity[static_cast<std::size_t>(i)], vertices, lightLocal);
            for (const TVector& p : ExtrudeSilhouette(edges, lightLocal)) out.push_back({world * p});
        }
    }
    return out;
}

void Darken(EffectsGl& gl, const TColorVector& colour) {
    gl.Use(TMatrix(1.0f), 0);
    const EffectVertex a{{-1, -1, 0, 1}, {}, colour}, b{{1, -1, 0, 1}, {}, colour};
    const EffectVertex c{{1, 1, 0, 1}, {}, colour}, d{{-1, 1, 0, 1}, {}, colour};
    gl.Draw({a, b, c, a, c, d});
}

}  // namespace

void DrawShadowVolume(TGLBaseSceneObject& object, const TMatrix& world, render::Renderer& renderer) {
    auto& volume = static_cast<TGLShadowVolume&>(object);
    renderer.RenderChildren(volume, world);
    if (!volume.Active || volume.Mode == svmOff) return;
    const TRenderContextInfo& rci = renderer.Context();
    std::optional<TScissorRect> scissor;
    if (volume.Options.svoScissorClips && volume.Options.svoWorldScissorClip) {
        TAffineVector lo{0.0f}, hi{0.0f};
        if (!ChildrenWorldBox(volume, lo, hi)) return;  // nothing to receive a shadow
        scissor = ProjectedBoxRect(lo, hi, rci.projectionMatrix * rci.viewMatrix, rci.viewWidth, rci.viewHeight);
        if (!scissor) return;
    }
    EffectsGl* gl = nullptr;
    for (const TGLShadowVolumeLight& entry : volume.Lights) {
        const TGLLightSource* light = entry.LightSource.get();
        if (!light || !light->Shining) continue;
        const std::vector<EffectVertex> triangles = VolumeTriangles(volume, entry, *light);
        if (triangles.empty()) continue;
        // The stencil clear and the darkening layer cost a pass over every
        // pixel they cover: keep them to the volumes' own screen rectangle.
        TScreenBound screenBound(rci.projectionMatrix * rci.viewMatrix, rci.viewWidth, rci.viewHeight);
        for (const EffectVertex& v : triangles) screenBound.Add(v.position);
        std::optional<TScissorRect> bound = screenBound.Rect();
        if (bound && scissor) bound = IntersectRects(*bound, *scissor);
        if (!bound) continue;  // no volume in view: nothing to darken
        if (!gl) gl = &EffectsGl::For(renderer);
        glEnable(GL_SCISSOR_TEST);
        glScissor(bound->x, bound->y, bound->width, bound->height);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        // Count volume faces in front of the visible surfaces.
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_FALSE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_DEPTH_CLAMP);  // the far ends lie at infinity
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INCR_WRAP);
        glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_DECR_WRAP);
        gl->Use(rci.projectionMatrix * rci.viewMatrix, 0);
        gl->Draw(triangles);
        glDisable(GL_DEPTH_CLAMP);
        // Darken what lies inside.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilFunc(GL_NOTEQUAL, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        Darken(*gl, volume.DarkeningColor);
        glDisable(GL_STENCIL_TEST);
    }
    if (gl) {
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        renderer.RestoreState();
    }
}

}  // namespace scene::effects
