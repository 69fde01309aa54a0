/*
 * Computes the geometry of shadow volumes: which casters count, the outline of a mesh seen from a
 * light, the side quads stretched to infinity, and the boxes and screen rectangles that bound
 * them. A light travels as one homogeneous vector, with w 0 for a parallel light and 1 for a
 * positioned one, and the silhouette and extrusion steps both branch on that w. Extruded corners
 * are directions with w 0, which the clipper and the screen bound accept without dividing by it.
 * Optional rectangles are empty when there is nothing to draw.
 */
#include "scene/effects/shadow_volume.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <glm/geometric.hpp>

namespace scene::effects {

namespace {

// The test starts at the object itself, and a null object counts as visible, so a caster without a
// parent passes the parent modes.
bool RecursivelyVisible(const TGLBaseSceneObject* object) {
    for (; object; object = object->Parent())
        if (!object->Visible) return false;
    return true;
}

}  // namespace

// The light is stored unchecked, so a null one still takes up an entry.
TGLShadowVolumeLight& TGLShadowVolume::AddLight(TGLLightSource* light) {
    Lights.push_back({});
    Lights.back().LightSource = light;
    return Lights.back();
}

TGLShadowVolumeCaster& TGLShadowVolume::AddCaster(TGLBaseMesh& caster, float effectiveRadius,
                                                  TGLShadowCastingMode mode) {
    Occluders.push_back({});
    Occluders.back().Caster = &caster;
    Occluders.back().EffectiveRadius = effectiveRadius;
    Occluders.back().CastingMode = mode;
    return Occluders.back();
}

// Later entries move down, so an index into Occluders held across this call may name another
// caster.
void TGLShadowVolume::Prune() {
    std::erase_if(Occluders, [](const TGLShadowVolumeCaster& c) { return !c.Caster; });
}

bool CasterCasts(const TGLShadowVolumeCaster& caster) {
    const TGLBaseMesh* object = caster.Caster.get();
    if (!object) return false;
    switch (caster.CastingMode) {
        case scmAlways: return true;
        case scmVisible: return object->Visible;
        case scmRecursivelyVisible: return RecursivelyVisible(object);
        // The caster's own flag is not consulted here, so a hidden mesh under a shown parent still
        // casts.
        case scmParentVisible: return !object->Parent() || object->Parent()->Visible;
        case scmParentRecursivelyVisible: return RecursivelyVisible(object->Parent());
    }
    return false;
}

TVector LightVector(const TGLLightSource& light) {
    // This is the direction the light travels: SilhouetteEdges negates it to look towards the
    // light, while ExtrudeSide uses it as it is.
    if (light.LightStyle == lsParallel) return TVector(light.AbsoluteDirection(), 0.0f);
    return TVector(light.AbsolutePosition(), 1.0f);
}

// The result must be a copy, because the overload called here may return a reference to the local
// scratch.
std::vector<TAffineVector> CurrentVertices(const TGLBaseMesh& owner, const TMeshObject& mesh) {
    std::vector<TAffineVector> scratch;
    return CurrentVertices(owner, mesh, scratch);
}

// Returns the mesh's own vertices, uncopied, unless an actor has at least two morph frames to
// blend. The reference points into either mesh or scratch, so it holds only while both live and
// scratch is not refilled.
const std::vector<TAffineVector>& CurrentVertices(const TGLBaseMesh& owner, const TMeshObject& mesh,
                                                  std::vector<TAffineVector>& scratch, float blend) {
    const auto* actor = dynamic_cast<const TGLActor*>(&owner);
    const int frames = static_cast<int>(mesh.MorphTargets.size());
    if (!actor || frames <= 1) return mesh.Vertices;
    const TActorPose pose = actor->DrawnPose(blend);
    // A pose may name a frame this mesh does not have; the clamp falls back to its nearest one.
    const int a = std::clamp(pose.frame, 0, frames - 1);
    const int b = std::clamp(pose.next, 0, frames - 1);
    const float t = std::clamp(pose.delta, 0.0f, 1.0f);
    const auto& fa = mesh.MorphTargets[static_cast<std::size_t>(a)].Vertices;
    const auto& fb = mesh.MorphTargets[static_cast<std::size_t>(b)].Vertices;
    // Starting from the base vertices keeps the full count even if a morph target is shorter, so
    // face indices stay valid and the tail keeps its base position.
    scratch.assign(mesh.Vertices.begin(), mesh.Vertices.end());
    const std::size_t n = std::min({scratch.size(), fa.size(), fb.size()});
    for (std::size_t i = 0; i < n; ++i) scratch[i] = fa[i] + (fb[i] - fa[i]) * t;
    return scratch;
}

std::vector<TSilhouetteSegment> SilhouetteEdges(const TMeshConnectivity& connectivity,
                                                const std::vector<TAffineVector>& vertices, const TVector& light) {
    TSilhouetteScratch scratch;
    SilhouetteEdges(connectivity, vertices, light, scratch);
    // A member of a local is not moved implicitly on return, so without the move the segments
    // would be copied.
    return std::move(scratch.segments);
}

// Works in two passes: the first marks each face lit or unlit, the second keeps the edges with
// exactly one lit face. Both buffers in out are overwritten, so one scratch object can serve many
// calls and reuse its memory.
void SilhouetteEdges(const TMeshConnectivity& connectivity, const std::vector<TAffineVector>& vertices,
                     const TVector& light, TSilhouetteScratch& out) {
    const std::size_t vertexCount = vertices.size();
    auto valid = [&](int index) { return index >= 0 && static_cast<std::size_t>(index) < vertexCount; };
    // Which faces see the light; degenerate or broken faces see nothing.
    std::vector<signed char>& lit = out.lit;
    lit.assign(connectivity.faces.size(), 0);
    for (std::size_t f = 0; f < connectivity.faces.size(); ++f) {
        const auto& face = connectivity.faces[f];
        if (!valid(face[0]) || !valid(face[1]) || !valid(face[2])) continue;
        const TAffineVector& p0 = vertices[static_cast<std::size_t>(face[0])];
        // The normal is left unnormalised because only the sign of the dot product matters. Its
        // side follows from the winding, and a face without area gives zero and so stays unlit.
        const TAffineVector normal = glm::cross(vertices[static_cast<std::size_t>(face[1])] - p0,
                                                vertices[static_cast<std::size_t>(face[2])] - p0);
        // The position is not divided by w, so a positioned light must come with w equal to 1.
        const TAffineVector towardsLight = light.w != 0.0f ? TAffineVector(light) - p0 : -TAffineVector(light);
        const float d = glm::dot(normal, towardsLight);
        lit[f] = std::isfinite(d) && d > 0.0f ? 1 : 0;
    }
    // A face index out of range, as on the border of an open mesh, counts as unlit. Such an edge
    // joins the outline when its one real face is lit.
    auto isLit = [&](int face) {
        return face >= 0 && static_cast<std::size_t>(face) < lit.size() && lit[static_cast<std::size_t>(face)];
    };
    std::vector<TSilhouetteSegment>& result = out.segments;
    result.clear();
    for (const TSilhouetteEdge& edge : connectivity.edges) {
        if (!valid(edge.vertexA) || !valid(edge.vertexB)) continue;
        // An edge between two lit or two unlit faces lies inside the outline and is dropped.
        const bool a = isLit(edge.faceA), b = isLit(edge.faceB);
        const TAffineVector& va = vertices[static_cast<std::size_t>(edge.vertexA)];
        const TAffineVector& vb = vertices[static_cast<std::size_t>(edge.vertexB)];
        // The edge runs A→B in face A's winding and B→A in face B's.
        if (a && !b)
            result.push_back({va, vb});
        else if (b && !a)
            result.push_back({vb, va});
    }
}

// Builds one side of the volume: two corners on the edge and two at infinity, listed around the
// rim. Starting with b runs the shared edge against the lit face's winding, as neighbouring faces
// of a closed surface do.
TSideQuad ExtrudeSide(const TSilhouetteSegment& edge, const TVector& light) {
    auto away = [&](const TAffineVector& p) {
        // With a light at (0, 10, 0), the point (2, 5, 0) is pushed along (2, -5, 0).
        const TAffineVector d = light.w != 0.0f ? p - TAffineVector(light) : TAffineVector(light);
        return TVector(d, 0.0f);
    };
    return {TVector(edge.b, 1.0f), TVector(edge.a, 1.0f), away(edge.a), away(edge.b)};
}

std::vector<TVector> ExtrudeSilhouette(const std::vector<TSilhouetteSegment>& edges, const TVector& light) {
    std::vector<TVector> triangles;
    triangles.reserve(edges.size() * 6);
    for (const TSilhouetteSegment& edge : edges) {
        const TSideQuad q = ExtrudeSide(edge, light);
        // Splits the quad along the diagonal from q[0] to q[2], giving the six vertices per edge
        // reserved above.
        triangles.insert(triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    return triangles;
}

// Cuts a convex polygon by the six box planes in turn and returns the number of vertices left, or
// 0 if fewer than three remain. The vertices written to out stay homogeneous, but each has w above
// 0, so a caller can divide by it.
int ClipPolygonToBox(const TVector* polygon, int count, const TAffineVector& boxMin, const TAffineVector& boxMax,
                     TVector out[kMaxClippedVertices]) {
    // Each box face adds at most one vertex: six on top of the polygon's own.
    if (count < 3 || count > kMaxClippedVertices - 6) return 0;
    TVector scratch[kMaxClippedVertices];
    // The two buffers trade places after each plane, so every pass reads what the last one wrote.
    TVector* from = out;
    TVector* to = scratch;
    std::copy(polygon, polygon + count, from);
    for (int plane = 0; plane < 6 && count > 0; ++plane) {
        // Planes 0 and 1 are the low and high x faces, 2 and 3 those of y, 4 and 5 those of z.
        const int axis = plane / 2;
        // Signed distance in homogeneous form, so points at infinity need no division.
        auto inside = [&](const TVector& p) {
            // For a point at infinity only the direction counts: (1, 0, 0, 0) gives 1 at the low x
            // face and -1 at the high one, so a ray is cut where it leaves the box.
            return plane % 2 == 0 ? p[axis] - boxMin[axis] * p.w : boxMax[axis] * p.w - p[axis];
        };
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const TVector& p = from[i];
            const TVector& q = from[(i + 1) % count];
            const float dp = inside(p), dq = inside(q);
            if (dp >= 0.0f) to[kept++] = p;
            // With dp 3 and dq -1 the cut lies 0.75 of the way from p to q. Blending w as well
            // turns an edge from w 1 to w 0 into a finite point with w 0.25.
            if ((dp >= 0.0f) != (dq >= 0.0f)) to[kept++] = p + (q - p) * (dp / (dp - dq));
        }
        count = kept;
        std::swap(from, to);
    }
    for (int i = 0; i < count; ++i)
        if (!(from[i].w > 0.0f)) return 0;  // a degenerate ray that stayed unbounded
    if (count < 3) return 0;
    if (from != out) std::copy(from, from + count, out);
    return count;
}

TScreenBound::TScreenBound(const TMatrix& viewProjection, int viewWidth, int viewHeight)
    : viewProjection_(viewProjection), viewWidth_(viewWidth), viewHeight_(viewHeight) {}

void TScreenBound::Add(const TVector& point) {
    ++points_;
    const TVector clip = viewProjection_ * point;
    // Written as a negation so that a NaN w also counts as behind the eye.
    if (!(clip.w > 1e-6f)) {
        ++behind_;
        return;
    }
    for (int i = 0; i < 2; ++i) {
        lo_[i] = std::min(lo_[i], clip[i] / clip.w);
        hi_[i] = std::max(hi_[i], clip[i] / clip.w);
    }
}

std::optional<TScissorRect> TScreenBound::Rect() const {
    // This also covers the case where no point was added, since both counts are then 0.
    if (behind_ == points_) return std::nullopt;
    TScissorRect rect{0, 0, viewWidth_, viewHeight_};
    if (behind_ > 0) return rect;  // straddles the eye: no safe bound
    const float loX = std::max(lo_[0], -1.0f), loY = std::max(lo_[1], -1.0f);
    const float hiX = std::min(hi_[0], 1.0f), hiY = std::min(hi_[1], 1.0f);
    if (!(loX < hiX) || !(loY < hiY)) return std::nullopt;
    // The low sides round down and the high sides up, so partly covered pixels are included. In a
    // view 128 wide, -0.5 to 0.3 runs from 32 to 84, a width of 52.
    rect.x = static_cast<int>(std::floor((loX * 0.5f + 0.5f) * static_cast<float>(viewWidth_)));
    rect.y = static_cast<int>(std::floor((loY * 0.5f + 0.5f) * static_cast<float>(viewHeight_)));
    rect.width = static_cast<int>(std::ceil((hiX * 0.5f + 0.5f) * static_cast<float>(viewWidth_))) - rect.x;
    rect.height = static_cast<int>(std::ceil((hiY * 0.5f + 0.5f) * static_cast<float>(viewHeight_))) - rect.y;
    return rect;
}

// Points with w 0 are allowed and stand for directions, such as the far corners made by
// ExtrudeSide.
std::optional<TScissorRect> ProjectedPointsRect(const std::vector<TVector>& points, const TMatrix& viewProjection,
                                                int viewWidth, int viewHeight) {
    TScreenBound bound(viewProjection, viewWidth, viewHeight);
    for (const TVector& p : points) bound.Add(p);
    return bound.Rect();
}

std::optional<TScissorRect> ProjectedBoxRect(const TAffineVector& boxMin, const TAffineVector& boxMax,
                                             const TMatrix& viewProjection, int viewWidth, int viewHeight) {
    TScreenBound bound(viewProjection, viewWidth, viewHeight);
    // Each bit of the corner number picks low or high on one axis: 5 is high x, low y, high z.
    for (int corner = 0; corner < 8; ++corner)
        bound.Add({corner & 1 ? boxMax.x : boxMin.x, corner & 2 ? boxMax.y : boxMin.y, corner & 4 ? boxMax.z : boxMin.z,
                   1.0f});
    return bound.Rect();
}

std::optional<TScissorRect> IntersectRects(const TScissorRect& a, const TScissorRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that only touch share no pixel and give no result: 0..10 and 10..20 meet with x0
    // and x1 both 10.
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return TScissorRect{x0, y0, x1 - x0, y1 - y0};
}

namespace {

// The flag any says whether lo and hi hold a value yet; the first finite vertex sets both,
// whatever they held before. Visibility is not checked, so hidden meshes widen the box too.
void GrowByMeshes(const TGLBaseSceneObject& object, const TMatrix& world, TAffineVector& lo, TAffineVector& hi,
                  bool& any) {
    if (const auto* mesh = dynamic_cast<const TGLBaseMesh*>(&object))
        for (const auto& meshObject : mesh->MeshObjects)
            for (const TAffineVector& v : meshObject->Vertices) {
                const TAffineVector p(world * TVector(v, 1.0f));
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
                lo = any ? glm::min(lo, p) : p;
                hi = any ? glm::max(hi, p) : p;
                any = true;
            }
    for (int i = 0; i < object.Count(); ++i) {
        const TGLBaseSceneObject& child = object.Children(i);
        GrowByMeshes(child, world * child.LocalMatrix(), lo, hi, any);
    }
}

}  // namespace

// Measures the descendants only, not the object's own mesh. On false no finite vertex was found,
// and boxMin and boxMax are left untouched.
bool ChildrenWorldBox(const TGLBaseSceneObject& object, TAffineVector& boxMin, TAffineVector& boxMax) {
    bool any = false;
    const TMatrix world = object.AbsoluteMatrix();
    for (int i = 0; i < object.Count(); ++i) {
        const TGLBaseSceneObject& child = object.Children(i);
        GrowByMeshes(child, world * child.LocalMatrix(), boxMin, boxMax, any);
    }
    return any;
}

}  // namespace scene::effects
