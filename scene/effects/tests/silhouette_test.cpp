// Silhouettes, volume extrusion, caster rules and scissor rectangles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

#include "scene/core/scene.h"
#include "scene/effects/shadow_volume.h"
#include "test_box.h"

namespace scene::effects {
namespace {

using scene::testing::AddCube;

// Segments joined end to start make closed loops: count segments per loop.
bool FormsClosedLoop(const std::vector<TSilhouetteSegment>& edges) {
    auto key = [](const glm::vec3& p) {
        return std::tuple(std::lround(p.x * 100), std::lround(p.y * 100), std::lround(p.z * 100));
    };
    std::map<std::tuple<long, long, long>, int> starts, ends;
    for (const auto& e : edges) {
        ++starts[key(e.a)];
        ++ends[key(e.b)];
    }
    return starts == ends;
}

class SilhouetteTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddCube(cube_, 1.0f);
        cube_.BuildSilhouetteConnectivityData();
    }
    std::vector<TSilhouetteSegment> Edges(const TVector& light) {
        return SilhouetteEdges(cube_.Connectivity()[0], cube_.MeshObjects[0].Vertices, light);
    }
    TGLFreeForm cube_;
};

TEST_F(SilhouetteTest, CubeConnectivityWeldsTheFacesIntoTwelveSharedEdges) {
    const TMeshConnectivity& c = cube_.Connectivity()[0];
    EXPECT_EQ(c.faces.size(), 12u);
    EXPECT_EQ(c.edges.size(), 18u);  // 12 cube edges + 6 face diagonals
    for (const auto& e : c.edges) EXPECT_GE(e.faceB, 0);
}

TEST_F(SilhouetteTest, OutlineDependsOnWhereTheLightIs) {
    struct Case {
        const char* name;
        TVector light;
        std::size_t edges;
    };
    const Case cases[] = {
        {"above", {0, 10, 0, 1}, 4},          // the top square
        {"corner", {10, 10, 10, 1}, 6},       // three faces lit: a hexagon
        {"edge-on", {10, 10, 0, 1}, 6},       // two faces lit: an L outline
        {"parallel down", {0, -1, 0, 0}, 4},  // a sun straight above
    };
    for (const Case& c : cases) {
        const auto edges = Edges(c.light);
        EXPECT_EQ(edges.size(), c.edges) << c.name;
        EXPECT_TRUE(FormsClosedLoop(edges)) << c.name;
    }
    for (const auto& e : Edges({0, 10, 0, 1})) {
        EXPECT_FLOAT_EQ(e.a.y, 1.0f);
        EXPECT_FLOAT_EQ(e.b.y, 1.0f);
        EXPECT_FLOAT_EQ(glm::distance(e.a, e.b), 2.0f);
    }
    // A light inside sees no face from the front: no outline.
    EXPECT_TRUE(Edges({0, 0, 0, 1}).empty());
}

TEST_F(SilhouetteTest, VolumeSidesRunFromTheEdgeToInfinityAwayFromTheLight) {
    const TVector light(0, 10, 0, 1);
    const auto edges = Edges(light);
    const auto triangles = ExtrudeSilhouette(edges, light);
    ASSERT_EQ(triangles.size(), edges.size() * 6);
    for (const TVector& p : triangles) {
        if (p.w == 1.0f) {
            EXPECT_FLOAT_EQ(p.y, 1.0f);
        } else {
            EXPECT_EQ(p.w, 0.0f);
            EXPECT_LT(p.y, 0.0f);  // pointing down, away from the light above
        }
    }
    // Each side quad faces out of the volume (away from the cube's centre).
    for (std::size_t i = 0; i < triangles.size(); i += 6) {
        const glm::vec3 a(triangles[i]), b(triangles[i + 1]), far(triangles[i + 2]);
        const glm::vec3 normal = glm::cross(b - a, far);
        const glm::vec3 mid = (a + b) * 0.5f;
        EXPECT_GT(glm::dot(normal, glm::vec3(mid.x, 0, mid.z)), 0.0f);
    }
}

TEST_F(SilhouetteTest, BrokenMeshesGiveNoEdgesInsteadOfCrashing) {
    TMeshConnectivity broken;
    broken.faces = {{0, 1, 2}, {0, 0, 1}, {5, 99, -3}};
    broken.edges = {{0, 1, 0, 1}, {1, 2, 0, -1}, {2, 99, 2, -1}, {0, 1, 7, 8}};
    const std::vector<TAffineVector> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Face 0 faces down (−y) and sees a light below; the degenerate face sees nothing.
    const auto edges = SilhouetteEdges(broken, vertices, {0, -5, 0, 1});
    EXPECT_EQ(edges.size(), 2u);
    EXPECT_TRUE(SilhouetteEdges(broken, vertices, {NAN, 0, 0, 1}).empty());
}

// Two closed cubes that touch along one edge: four faces meet there, two
// of each cube. Lit from the upper left, both cubes' outlines must close.
TEST_F(SilhouetteTest, CubesSharingAnEdgeEachKeepAClosedOutline) {
    TGLFreeForm pair;
    AddCube(pair, 1.0f);
    TMeshObject& mesh = pair.MeshObjects[0];
    const std::size_t firstCube = mesh.Vertices.size();
    const auto indices = mesh.FaceGroups[0]->VertexIndices;
    for (std::size_t v = 0; v < firstCube; ++v) mesh.Vertices.push_back(mesh.Vertices[v] + TAffineVector(2, 2, 0));
    for (int index : indices) mesh.FaceGroups[0]->VertexIndices.push_back(index + static_cast<int>(firstCube));
    pair.BuildSilhouetteConnectivityData();
    struct Case {
        const char* name;
        TVector light;
        std::size_t edges;
    };
    const Case cases[] = {
        {"upper left", {1, -1, 0, 0}, 12},  // each cube's top and left lit: two hexagons
        {"above", {0, -1, 0, 0}, 8},        // two top squares
    };
    for (const Case& c : cases) {
        const auto edges = SilhouetteEdges(pair.Connectivity()[0], mesh.Vertices, c.light);
        EXPECT_EQ(edges.size(), c.edges) << c.name;
        EXPECT_TRUE(FormsClosedLoop(edges)) << c.name;
    }
}

TEST(CasterTest, CastingModesFollowTheVisibilityTheyName) {
    TGLScene scene;
    auto& parent = scene.Objects().AddNewChild<TGLDummyCube>();
    auto& mesh = parent.AddNewChild<TGLFreeForm>();
    struct Case {
        TGLShadowCastingMode mode;
        bool parentVisible, selfVisible, casts;
    };
    const Case cases[] = {
        {scmAlways, false, false, true},           {scmVisible, false, true, true},
        {scmVisible, true, false, false},          {scmRecursivelyVisible, false, true, false},
        {scmRecursivelyVisible, true, true, true}, {scmParentVisible, true, false, true},
        {scmParentVisible, false, true, false},    {scmParentRecursivelyVisible, true, false, true},
    };
    for (const Case& c : cases) {
        parent.Visible = c.parentVisible;
        mesh.Visible = c.selfVisible;
        TGLShadowVolumeCaster caster;
        caster.Caster = &mesh;
        caster.CastingMode = c.mode;
        EXPECT_EQ(CasterCasts(caster), c.casts) << c.mode << c.parentVisible << c.selfVisible;
    }
    TGLShadowVolume volume;
    volume.AddCaster(mesh, 0.0f, scmAlways);
    mesh.Free();
    scene.EmptyGraveyard();
    EXPECT_FALSE(CasterCasts(volume.Occluders[0]));
    volume.Prune();
    EXPECT_TRUE(volume.Occluders.empty());
}

TEST(ScissorTest, ProjectedBoxCoversItsPartOfTheView) {
    TGLCamera camera;
    camera.Position = {0, 0, 10};
    camera.Direction = {0, 0, -1};
    camera.DepthOfView = 100;
    const TMatrix vp = camera.ProjectionMatrix(200, 100) * camera.ViewMatrix();
    const auto centre = ProjectedBoxRect({-1, -1, -1}, {1, 1, 1}, vp, 200, 100);
    ASSERT_TRUE(centre.has_value());
    EXPECT_GT(centre->x, 50);
    EXPECT_LT(centre->x + centre->width, 150);
    EXPECT_NEAR(centre->x + centre->width / 2.0, 100.0, 1.5);
    EXPECT_FALSE(ProjectedBoxRect({-1, -1, 20}, {1, 1, 30}, vp, 200, 100).has_value());  // behind the eye
    const auto around = ProjectedBoxRect({-1, -1, 5}, {1, 1, 15}, vp, 200, 100);         // holds the eye
    ASSERT_TRUE(around.has_value());
    EXPECT_EQ(around->width, 200);
    EXPECT_FALSE(ProjectedBoxRect({500, -1, -1}, {501, 1, 1}, vp, 200, 100).has_value());  // off to the side
}

TEST(ShadowGeometry, VolumesBoundedOnScreenIncludingTheirEndsAtInfinity) {
    TGLCamera camera;
    camera.Position = {0, 0, 10};
    camera.Direction = {0, 0, -1};
    camera.DepthOfView = 100;
    camera.CameraStyle = csInfinitePerspective;
    const TMatrix vp = camera.ProjectionMatrix(200, 100) * camera.ViewMatrix();
    // A quad at the centre pushed to infinity straight away from the eye:
    // its far end shrinks to the middle, so the near end sets the bound.
    const std::vector<TVector> away = {{-1, -1, 0, 1}, {1, 1, 0, 1}, {0, 0, -1, 0}};
    const auto bound = ProjectedPointsRect(away, vp, 200, 100);
    const auto box = ProjectedBoxRect({-1, -1, 0}, {1, 1, 0}, vp, 200, 100);
    ASSERT_TRUE(bound && box);
    EXPECT_EQ(bound->x, box->x);
    EXPECT_EQ(bound->width, box->width);
    EXPECT_EQ(bound->height, box->height);
    // Pushed sideways to infinity: reaches the right edge of the view.
    const auto sideways = ProjectedPointsRect({{-1, -1, 0, 1}, {1, 1, 0, 1}, {3, 0, -1, 0}}, vp, 200, 100);
    ASSERT_TRUE(sideways);
    EXPECT_EQ(sideways->x + sideways->width, 200);
    EXPECT_EQ(sideways->x, box->x);
    // Towards the eye: an end behind it gives the whole view; all behind, nothing.
    const auto towards = ProjectedPointsRect({{-1, -1, 0, 1}, {0, 0, 1, 0}}, vp, 200, 100);
    ASSERT_TRUE(towards);
    EXPECT_EQ(towards->width, 200);
    EXPECT_EQ(towards->height, 100);
    EXPECT_FALSE(ProjectedPointsRect({{0, 0, 1, 0}, {-1, -1, 20, 1}}, vp, 200, 100));
    EXPECT_FALSE(ProjectedPointsRect({}, vp, 200, 100));
}

TEST(ShadowGeometry, RectanglesIntersect) {
    const TScissorRect a{0, 0, 100, 50};
    const auto both = IntersectRects(a, {60, 40, 100, 100});
    ASSERT_TRUE(both);
    EXPECT_EQ(both->x, 60);
    EXPECT_EQ(both->y, 40);
    EXPECT_EQ(both->width, 40);
    EXPECT_EQ(both->height, 10);
    EXPECT_FALSE(IntersectRects(a, {100, 0, 10, 10}));  // only touching
}

// Where a segment meets a convex planar polygon (finite points): nothing, or
// how far the meeting point lies inside the outline (to skip grazes).
std::optional<float> SegmentMeetsPolygon(const glm::vec3& p, const glm::vec3& q,
                                         const std::vector<glm::vec3>& polygon) {
    glm::vec3 normal(0.0f);
    for (std::size_t i = 0; i < polygon.size(); ++i)  // Newell's normal: sound for any convex outline
        normal += glm::cross(polygon[i], polygon[(i + 1) % polygon.size()]);
    if (glm::length(normal) < 1e-6f) return std::nullopt;
    normal = glm::normalize(normal);
    const float dp = glm::dot(normal, p - polygon[0]), dq = glm::dot(normal, q - polygon[0]);
    if ((dp > 0.0f) == (dq > 0.0f)) return std::nullopt;
    const glm::vec3 x = p + (q - p) * (dp / (dp - dq));
    float inside = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const glm::vec3 edge = polygon[(i + 1) % polygon.size()] - polygon[i];
        const float side = glm::dot(glm::cross(edge, x - polygon[i]), normal) / glm::length(edge);
        if (side < 0.0f) return std::nullopt;
        inside = std::min(inside, side);
    }
    return inside;
}

TEST(ShadowGeometry, PolygonsCutToABoxKeepJustTheirPartInside) {
    const TAffineVector lo(-10.0f), hi(10.0f);
    struct Case {
        const char* name;
        std::vector<TVector> polygon;
        int vertices;  // after the cut
    };
    const Case cases[] = {
        {"inside", {{1, 1, 0, 1}, {-1, 1, 0, 1}, {-1, -1, 0, 1}, {1, -1, 0, 1}}, 4},
        {"outside", {{21, 1, 0, 1}, {19, 1, 0, 1}, {19, -1, 0, 1}, {21, -1, 0, 1}}, 0},
        {"to infinity downwards", {{1, 1, 0, 1}, {-1, 1, 0, 1}, {0, -1, 0, 0}, {0, -1, 0, 0}}, 4},
        {"to infinity across a corner", {{5, 5, 0, 1}, {4, 5, 0, 1}, {1, 1, 0, 0}, {2, 1, 0, 0}}, 5},
        {"to infinity away from the box", {{11, 0, 0, 1}, {11, 1, 0, 1}, {1, 1, 0, 0}, {1, 0, 0, 0}}, 0},
        {"a ray of no direction", {{1, 1, 0, 1}, {-1, 1, 0, 1}, {0, 0, 0, 0}}, 0},
        {"too few points", {{1, 1, 0, 1}, {-1, 1, 0, 1}}, 0},
    };
    for (const Case& c : cases) {
        TVector out[kMaxClippedVertices];
        const int count = ClipPolygonToBox(c.polygon.data(), static_cast<int>(c.polygon.size()), lo, hi, out);
        EXPECT_EQ(count, c.vertices) << c.name;
        for (int i = 0; i < count; ++i) {
            ASSERT_GT(out[i].w, 0.0f) << c.name;
            const TAffineVector p = TAffineVector(out[i]) / out[i].w;
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, lo - 1e-4f)) && glm::all(glm::lessThanEqual(p, hi + 1e-4f)))
                << c.name << " vertex " << i;
        }
    }
}

// The cut side must meet every segment inside the box exactly where the
// whole side does; the whole side is stood in for by the side carried a long
// way out (far beyond the box).
TEST(ShadowGeometry, CutSidesMeetSegmentsInTheBoxLikeWholeOnes) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> inBox(-10.0f, 10.0f), around(-30.0f, 30.0f), caster(-5.0f, 5.0f);
    const TAffineVector lo(-10.0f), hi(10.0f);
    int meetings = 0, compared = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        const glm::vec3 light(around(random), around(random), around(random));
        const glm::vec3 a(caster(random), caster(random), caster(random)),
            b(caster(random), caster(random), caster(random));
        const glm::vec3 da = glm::normalize(a - light), db = glm::normalize(b - light);
        if (glm::dot(da, db) < -0.9f || glm::distance(a, b) < 0.1f) continue;
        const TSideQuad quad = ExtrudeSide({a, b}, TVector(light, 1.0f));
        TVector out[kMaxClippedVertices];
        const int count = ClipPolygonToBox(quad.data(), 4, lo, hi, out);
        std::vector<glm::vec3> cut;
        for (int i = 0; i < count; ++i) cut.emplace_back(TAffineVector(out[i]) / out[i].w);
        const std::vector<glm::vec3> whole = {b, a, a + da * 1e4f, b + db * 1e4f};
        for (int s = 0; s < 20; ++s) {
            const glm::vec3 p(inBox(random), inBox(random), inBox(random)),
                q(inBox(random), inBox(random), inBox(random));
            const auto wholeMeets = SegmentMeetsPolygon(p, q, whole);
            const auto cutMeets = cut.size() >= 3 ? SegmentMeetsPolygon(p, q, cut) : std::nullopt;
            if ((wholeMeets && *wholeMeets < 1e-2f) || (cutMeets && *cutMeets < 1e-2f)) continue;  // a graze
            ++compared;
            meetings += wholeMeets.has_value();
            ASSERT_EQ(wholeMeets.has_value(), cutMeets.has_value()) << "trial " << trial << " segment " << s;
        }
    }
    EXPECT_GT(compared, 50000);
    EXPECT_GT(meetings, 1000);  // the comparison is not between empty sets
}

}  // namespace
}  // namespace scene::effects
