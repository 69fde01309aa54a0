#pragma once
// Stencil shadow volumes: the scene object that draws its children, then
// darkens what the occluders' volumes cover for each of its lights. The
// geometry (silhouettes, extrusion, scissor rectangles) is computed here
// without GL; scene_effects_render draws it.
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "scene/core/actor.h"
#include "scene/core/mesh.h"
#include "scene/core/objects.h"

namespace scene::effects {

enum TGLShadowVolumeCapping { svcDefault, svcAlways, svcNever };
enum TGLShadowVolumeMode { svmAccurate, svmDarkening, svmOff };
enum TGLShadowCastingMode {
    scmAlways,
    scmVisible,
    scmRecursivelyVisible,
    scmParentVisible,
    scmParentRecursivelyVisible
};

struct TGLShadowVolumeOptions {
    bool svoShowVolumes = false;
    bool svoCacheSilhouettes = false;
    bool svoScissorClips = false;
    bool svoWorldScissorClip = false;
    bool svoDesignVisible = false;
};

// A light whose shadows are drawn; an entry without a light draws nothing.
struct TGLShadowVolumeLight {
    TObjectRef<TGLLightSource> LightSource;
    float EffectiveRadius = 0.0f;  // 0: any distance
};

// A mesh that casts shadows. EffectiveRadius bounds the light distance at
// which it still casts (0: any distance).
struct TGLShadowVolumeCaster {
    TObjectRef<TGLBaseMesh> Caster;
    float EffectiveRadius = 0.0f;
    TGLShadowCastingMode CastingMode = scmRecursivelyVisible;
};

// Modes: darkening lays DarkeningColor over shadowed pixels once per light;
// accurate is drawn the same way here; off draws only the children.
// Capping: the volumes are drawn without caps (depth pass) whatever the
// setting, so a shadow is lost while the eye is inside a volume.
// Scissor clips with the world clip bound the stencil work to the screen
// rectangle of the children's world box, and cut the volumes to a world box
// around the children and the eye: then only the children receive shadows.
// Alone they have nothing to clip to.
class TGLShadowVolume : public TGLBaseSceneObject {
public:
    bool Active = true;
    TGLShadowVolumeCapping Capping = svcDefault;
    TGLShadowVolumeOptions Options;
    TGLShadowVolumeMode Mode = svmAccurate;
    TColorVector DarkeningColor{0.0f, 0.0f, 0.0f, 0.5f};
    std::vector<TGLShadowVolumeLight> Lights;
    std::vector<TGLShadowVolumeCaster> Occluders;

    TGLShadowVolumeLight& AddLight(TGLLightSource* light = nullptr);
    TGLShadowVolumeCaster& AddCaster(TGLBaseMesh& caster, float effectiveRadius = 0.0f,
                                     TGLShadowCastingMode mode = scmRecursivelyVisible);
    // Occluders and lights whose objects are gone are dropped.
    void Prune();
};

// Whether a caster casts under its mode (visibility of itself or its
// parents, as the mode names).
bool CasterCasts(const TGLShadowVolumeCaster& caster);

// A light's place for extrusion: w = 1 a point, w = 0 a direction towards
// which the light shines (parallel lights).
TVector LightVector(const TGLLightSource& light);

// Positions of a mesh object as drawn now (an actor's frames blended).
std::vector<TAffineVector> CurrentVertices(const TGLBaseMesh& owner, const TMeshObject& mesh);
// The same without a copy, for a picture between two steps (the actor's
// DrawnPose at blend): the mesh's own positions, or the blend written into
// scratch (its storage reused from call to call).
const std::vector<TAffineVector>& CurrentVertices(const TGLBaseMesh& owner, const TMeshObject& mesh,
                                                  std::vector<TAffineVector>& scratch, float blend = 1.0f);

struct TSilhouetteSegment {
    TAffineVector a{0.0f}, b{0.0f};  // ordered as in the face that sees the light
};

// Edges between a face that sees the light and one that does not (or no
// other face), in mesh coordinates; light is in the same coordinates.
std::vector<TSilhouetteSegment> SilhouetteEdges(const TMeshConnectivity& connectivity,
                                                const std::vector<TAffineVector>& vertices, const TVector& light);
// The same into storage kept from call to call: segments holds the result.
struct TSilhouetteScratch {
    std::vector<signed char> lit;
    std::vector<TSilhouetteSegment> segments;
};
void SilhouetteEdges(const TMeshConnectivity& connectivity, const std::vector<TAffineVector>& vertices,
                     const TVector& light, TSilhouetteScratch& out);

// The side quad of the volume behind one edge, wound to face out of the
// volume: b, a (w = 1), then a and b pushed away from the light to infinity
// (w = 0).
using TSideQuad = std::array<TVector, 4>;
TSideQuad ExtrudeSide(const TSilhouetteSegment& edge, const TVector& light);

// Every edge's side quad as two triangles (b, a, a far and b, a far, b far).
std::vector<TVector> ExtrudeSilhouette(const std::vector<TSilhouetteSegment>& edges, const TVector& light);

// Cuts a convex polygon of homogeneous points down to its part inside an
// axis-aligned box; points at infinity (w = 0) stand for the ends of rays
// from their finite neighbours. Returns how many vertices were written to
// out (0 when nothing is inside), in the polygon's winding. A volume's side
// cut to a box holding the eye and every receiver counts the same for each
// visible pixel as the whole side, and covers far less of the screen.
inline constexpr int kMaxClippedVertices = 16;
int ClipPolygonToBox(const TVector* polygon, int count, const TAffineVector& boxMin, const TAffineVector& boxMax,
                     TVector out[kMaxClippedVertices]);

// Window rectangle (x, y, width, height from the bottom left) of a world
// box as seen through viewProjection; nothing when the box is fully behind
// the eye or off screen; the whole view when it straddles the eye plane.
struct TScissorRect {
    int x = 0, y = 0, width = 0, height = 0;
};
std::optional<TScissorRect> ProjectedBoxRect(const TAffineVector& boxMin, const TAffineVector& boxMax,
                                             const TMatrix& viewProjection, int viewWidth, int viewHeight);
// The same bound for any points, w = 0 for points at infinity: nothing
// when every point is behind the eye, the whole view when some are.
// Points are added one by one, so no list of them needs to be built.
class TScreenBound {
public:
    TScreenBound(const TMatrix& viewProjection, int viewWidth, int viewHeight);
    void Add(const TVector& point);
    std::optional<TScissorRect> Rect() const;

private:
    TMatrix viewProjection_;
    int viewWidth_, viewHeight_;
    std::size_t points_ = 0, behind_ = 0;
    float lo_[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    float hi_[2] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
};
std::optional<TScissorRect> ProjectedPointsRect(const std::vector<TVector>& points, const TMatrix& viewProjection,
                                                int viewWidth, int viewHeight);
// The common part of two rectangles; nothing when they do not overlap.
std::optional<TScissorRect> IntersectRects(const TScissorRect& a, const TScissorRect& b);

// World bounding box of every mesh under an object (its receivers).
bool ChildrenWorldBox(const TGLBaseSceneObject& object, TAffineVector& boxMin, TAffineVector& boxMax);

}  // namespace scene::effects
