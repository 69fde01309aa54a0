// Draws a shadow volume: its children first, then for each light the
// occluders' silhouette volumes into the stencil buffer (depth pass, no
// caps), then a darkening layer wherever the count is not zero.
#include <glm/common.hpp>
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

// What a volume side may be cut to without changing a pixel: the view, and
// when only the children receive, a world box around them and the eye.
struct SideLimits {
    TFrustum view;
    std::optional<std::pair<TAffineVector, TAffineVector>> box;
};

// Whether every point lies beyond one side plane of the view (left, right,
// bottom or top): then no pixel sees the polygon they span. The planes are
// tested in homogeneous form, so points at infinity (w = 0) count too.
bool OutsideView(const TVector* points, int count, const TFrustum& view) {
    for (std::size_t side = 0; side < 4; ++side) {
        bool allOutside = true;
        for (int i = 0; i < count && allOutside; ++i) allOutside = glm::dot(view.planes[side], points[i]) < 0.0f;
        if (allOutside) return true;
    }
    return false;
}

// Appends one side quad (b, a, a far, b far) as triangles. Sides are long
// thin slivers, and a software rasteriser pays for every block a sliver
// crosses, seen or hidden, so what cannot count is left out.
void AppendSide(const TSideQuad& quad, const SideLimits& limits, std::vector<EffectVertex>& out) {
    if (!limits.box) {
        if (OutsideView(quad.data(), 4, limits.view)) return;
        out.insert(out.end(), {{quad[0]}, {quad[1]}, {quad[2]}, {quad[0]}, {quad[2]}, {quad[3]}});
        return;
    }
    TVector clipped[kMaxClippedVertices];
    const int count = ClipPolygonToBox(quad.data(), 4, limits.box->first, limits.box->second, clipped);
    if (count == 0 || OutsideView(clipped, count, limits.view)) return;
    for (int i = 1; i + 1 < count; ++i) out.insert(out.end(), {{clipped[0]}, {clipped[i]}, {clipped[i + 1]}});
}

// Working storage of the volumes, kept from frame to frame, with room made
// at once for large volumes, so that a volume growing (a jump lengthens the
// silhouette seen) does not grow it in play.
struct VolumeScratch {
    VolumeScratch() {
        vertices.reserve(4096);
        edges.lit.reserve(8192);
        edges.segments.reserve(4096);
        triangles.reserve(16384);
    }
    std::vector<TAffineVector> vertices;
    TSilhouetteScratch edges;
    std::vector<EffectVertex> triangles;
};

// World-space volume triangles of every casting occluder for one light,
// into out (emptied first).
void VolumeTriangles(const TGLShadowVolume& volume, const TGLShadowVolumeLight& entry, const TGLLightSource& light,
                     const SideLimits& limits, float blend, VolumeScratch& scratch, std::vector<EffectVertex>& out) {
    out.clear();
    const TVector lightWorld = LightVector(light);
    for (const TGLShadowVolumeCaster& caster : volume.Occluders) {
        if (!CasterCasts(caster)) continue;
        TGLBaseMesh& mesh = *caster.Caster.get();
        const TMatrix world = mesh.DrawnAbsoluteMatrix(blend);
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
            const std::vector<TAffineVector>& vertices =
                CurrentVertices(mesh, mesh.MeshObjects[i], scratch.vertices, blend);
            SilhouetteEdges(connectivity[static_cast<std::size_t>(i)], vertices, lightLocal, scratch.edges);
            for (const TSilhouetteSegment& edge : scratch.edges.segments) {
                TSideQuad quad = ExtrudeSide(edge, lightLocal);
                for (TVector& corner : quad) corner = world * corner;
                AppendSide(quad, limits, out);
            }
        }
    }
}

void Darken(EffectsGl& gl, const TColorVector& colour) {
    gl.Use(TMatrix(1.0f), 0);
    const EffectVertex a{{-1, -1, 0, 1}, {}, colour}, b{{1, -1, 0, 1}, {}, colour};
    const EffectVertex c{{1, 1, 0, 1}, {}, colour}, d{{-1, 1, 0, 1}, {}, colour};
    const EffectVertex quad[] = {a, b, c, a, c, d};
    gl.Draw(quad);
}

}  // namespace

void DrawShadowVolume(TGLBaseSceneObject& object, const TMatrix& world, render::Renderer& renderer) {
    auto& volume = static_cast<TGLShadowVolume&>(object);
    renderer.RenderChildren(volume, world);
    if (!volume.Active || volume.Mode == svmOff) return;
    const TRenderContextInfo& rci = renderer.Context();
    const TMatrix viewProjection = rci.projectionMatrix * rci.viewMatrix;
    SideLimits limits;
    limits.view = rci.frustum;
    std::optional<TScissorRect> scissor;
    if (volume.Options.svoScissorClips && volume.Options.svoWorldScissorClip) {
        TAffineVector lo{0.0f}, hi{0.0f};
        if (!ChildrenWorldBox(volume, lo, hi)) return;  // nothing to receive a shadow
        scissor = ProjectedBoxRect(lo, hi, viewProjection, rci.viewWidth, rci.viewHeight);
        if (!scissor) return;
        // Only the children receive here. A pixel's count comes from the
        // sides between the eye and its receiver, and that path stays in a
        // box around both: the sides are cut to it, with a margin so that
        // rounding at its faces changes nothing.
        const TAffineVector eye = rci.cameraPosition;
        lo = glm::min(lo, eye);
        hi = glm::max(hi, eye);
        const TAffineVector margin = (hi - lo) * 0.01f + TAffineVector(1.0f);
        limits.box = std::pair(lo - margin, hi + margin);
    }
    EffectsGl* gl = nullptr;
    for (const TGLShadowVolumeLight& entry : volume.Lights) {
        const TGLLightSource* light = entry.LightSource.get();
        if (!light || !light->Shining) continue;
        thread_local VolumeScratch scratch;
        std::vector<EffectVertex>& triangles = scratch.triangles;
        VolumeTriangles(volume, entry, *light, limits, renderer.Options().blend, scratch, triangles);
        if (triangles.empty()) continue;
        // The stencil clear and the darkening layer cost a pass over every
        // pixel they cover: keep them to the volumes' own screen rectangle.
        TScreenBound screenBound(viewProjection, rci.viewWidth, rci.viewHeight);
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
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INCR_WRAP);
        glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_DECR_WRAP);
        gl->ClampDepth(true);  // the far ends may lie at infinity
        gl->Use(viewProjection, 0);
        gl->Draw(triangles);
        gl->ClampDepth(false);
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
