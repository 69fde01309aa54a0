/*
 * Exercises the mesh side of the scene: drawing order in BSP trees, triangle lookup through an
 * octree, edge connectivity for silhouettes, and loading model files. The geometry tests build
 * tiny meshes by hand, small enough to count nodes, triangles and edges on paper, and then compare
 * those counts. Connectivity gets the most attention, because vertices at one place must count as
 * one even when they are stored separately. The loader tests write files first, then check which
 * reader runs, what it leaves in the form and which errors come out.
 */
#include <gtest/gtest.h>

#include <limits>

#include "scene/core/actor.h"
#include "scene/core/mesh.h"
#include "scene/formats/format_error.h"
#include "test_files.h"

namespace scene {
namespace {

// Root 0 splits on x >= 0: positive child 1 (leaf group), negative child 2
// (leaf whose chain continues in group 3).
std::unique_ptr<TBSPMeshObject> MakeTree() {
    // Nodes are numbered in the order they are added, so the child indices 1, 2 and 3 rely on this
    // sequence. Links may be set before the node they name exists, as root does with 1 and 2.
    auto owned = std::make_unique<TBSPMeshObject>();
    TBSPMeshObject& mesh = *owned;
    TFGBSPNode& root = mesh.AddNode();
    root.SplitPlane = {1, 0, 0, 0};
    root.PositiveSubNodeIndex = 1;
    root.NegativeSubNodeIndex = 2;
    root.VertexIndices = {0, 1, 2};
    mesh.AddNode().VertexIndices = {3, 4, 5};
    TFGBSPNode& left = mesh.AddNode();
    left.VertexIndices = {6, 7, 8};
    left.PositiveSubNodeIndex = 3;
    mesh.AddNode().VertexIndices = {9, 10, 11};
    return owned;
}

TEST(BspMesh, FarSideFirstThenNodeThenNearSide) {
    const auto tree = MakeTree();
    const TBSPMeshObject& mesh = *tree;
    // From x = 5 the eye is on the positive side, so child 2 is far: it comes first with its
    // chained node 3, then the root 0, then the near child 1. From x = -5 the two sides swap, but
    // 3 still follows 2.
    EXPECT_EQ(mesh.BackToFrontOrder({5, 0, 0}), (std::vector<int>{2, 3, 0, 1}));
    EXPECT_EQ(mesh.BackToFrontOrder({-5, 0, 0}), (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(mesh.BackToFrontOrder({0, 0, 0}), (std::vector<int>{2, 3, 0, 1}));  // on the plane: positive
}

TEST(BspMesh, CyclesAndBadIndicesDoNotHangOrOverrun) {
    const auto tree = MakeTree();
    TBSPMeshObject& mesh = *tree;
    // Node 2 leads to 3 and 3 now leads back to 2, so a walk that did not remember visited nodes
    // would never end. Exactly four entries means each node is drawn once and the indices 99 and
    // -4 are skipped.
    mesh.Node(3)->PositiveSubNodeIndex = 2;   // cycle back
    mesh.Node(1)->NegativeSubNodeIndex = 99;  // outside the list
    mesh.Node(1)->PositiveSubNodeIndex = -4;
    EXPECT_EQ(mesh.BackToFrontOrder({5, 0, 0}).size(), 4u);
}

// Adds a flat grid at z = 0 with unit cells, (cells + 1) squared vertices and two triangles per
// cell. With 8 cells that is 81 vertices and 128 triangles.
TGLFreeForm& MakeQuadGrid(TGLFreeForm& form, int cells) {
    TMeshObject& mesh = form.MeshObjects.Add();
    auto& group = mesh.AddFaceGroup();
    for (int y = 0; y <= cells; ++y)
        for (int x = 0; x <= cells; ++x) mesh.Vertices.emplace_back(x, y, 0);
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            // Corners of the cell, row by row: a and b below, c and d above, with a–d as the
            // diagonal both triangles share. For one cell they are 0, 1, 2 and 3, giving the
            // indices 0 1 3 0 3 2.
            const int a = y * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
            group.VertexIndices.insert(group.VertexIndices.end(), {a, b, d, a, d, c});
        }
    return form;
}

TEST(FreeForm, OctreeFindsTrianglesInABoxOnce) {
    TGLFreeForm form;
    MakeQuadGrid(form, 8);
    form.BuildOctree(3);
    ASSERT_NE(form.Octree(), nullptr);
    EXPECT_EQ(form.Octree()->Triangles().size(), 128u);
    // The box lies inside the first cell and crosses its diagonal, so just that cell's two
    // triangles qualify. The box around the whole grid must give 128 and no more, although a
    // triangle may touch several octree cells.
    const auto hits = form.Octree()->TrianglesInBox({0.2f, 0.2f, -1}, {0.8f, 0.8f, 1});
    EXPECT_EQ(hits.size(), 2u);
    const auto all = form.Octree()->TrianglesInBox({-1, -1, -1}, {9, 9, 1});
    EXPECT_EQ(all.size(), 128u);
    EXPECT_TRUE(form.Octree()->TrianglesInBox({20, 20, 20}, {21, 21, 21}).empty());
}

TEST(FreeForm, ConnectivityPairsSharedEdges) {
    TGLFreeForm form;
    MakeQuadGrid(form, 1);
    // A duplicate of vertex 0 at the same place (a texture seam) is welded.
    form.MeshObjects[0].Vertices.emplace_back(0, 0, 0);
    // Position 3 is where the second triangle names vertex 0; it now names the copy, 4. Unwelded,
    // the diagonal would split into two open edges, making six edges and none shared instead of
    // five and one.
    form.MeshObjects[0].FaceGroups[0]->VertexIndices[3] = 4;
    form.BuildSilhouetteConnectivityData();
    ASSERT_EQ(form.Connectivity().size(), 1u);
    const TMeshConnectivity& data = form.Connectivity()[0];
    EXPECT_EQ(data.faces.size(), 2u);
    ASSERT_EQ(data.edges.size(), 5u);
    int shared = 0;
    // A negative faceB marks an open edge, one with a single face.
    for (const auto& edge : data.edges) shared += edge.faceB >= 0;
    EXPECT_EQ(shared, 1);
}

// Two triangles that share an edge in the first frame. Whether they are
// joined there depends on the later frames: only vertices that stay
// together in every frame are one.
TEST(FreeForm, ConnectivityJoinsOnlyVerticesTogetherInEveryFrame) {
    struct Case {
        const char* name;
        bool secondFrame;
        float secondFrameLift;  // of the second triangle
        int shared, open;
    };
    const Case cases[] = {
        {"no frames", false, 0.0f, 1, 4},
        {"together in both frames", true, 0.0f, 1, 4},
        {"apart in the second frame", true, 1.0f, 0, 6},
    };
    for (const Case& c : cases) {
        TGLFreeForm form;
        TMeshObject& mesh = form.MeshObjects.Add();
        // Vertices 3 and 4 repeat the places of 1 and 0, so the second triangle runs along the
        // common edge in the opposite direction. Joined, the triangles have 1 shared and 4 open
        // edges; apart, 2 * 3 = 6 open ones.
        mesh.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {1, -1, 0}};
        mesh.AddFaceGroup().VertexIndices = {0, 1, 2, 3, 4, 5};
        if (c.secondFrame) {
            mesh.MorphTargets.push_back({"first", mesh.Vertices, {}});
            TMeshMorphTarget second{"second", mesh.Vertices, {}};
            // Only the second triangle is lifted, so its copies leave vertices 0 and 1 in this
            // frame while the first frame still has them together.
            for (std::size_t v = 3; v < 6; ++v) second.Vertices[v].z += c.secondFrameLift;
            mesh.MorphTargets.push_back(second);
        }
        form.BuildSilhouetteConnectivityData();
        const TMeshConnectivity& data = form.Connectivity()[0];
        int shared = 0, open = 0;
        for (const auto& edge : data.edges) (edge.faceB >= 0 ? shared : open) += 1;
        EXPECT_EQ(shared, c.shared) << c.name;
        EXPECT_EQ(open, c.open) << c.name;
    }
}

// A map read from a damaged file may hold NaN positions; -0 and +0 are one place.
TEST(FreeForm, ConnectivityCopesWithNanAndSignedZeroPositions) {
    TGLFreeForm form;
    TMeshObject& mesh = form.MeshObjects.Add();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is unequal even to itself, so plain float comparison would never match vertices 2 and 6,
    // and sorting with it has no consistent order. Vertex 5 is a different NaN point and must stay
    // separate.
    mesh.Vertices = {{0, 0, 0},     {1, 0, 0},      {nan, 1, 0}, {1, 0, 0},
                     {-0.0f, 0, 0}, {nan, -1, nan}, {nan, 1, 0}, {2, 1, 0}};
    mesh.AddFaceGroup().VertexIndices = {0, 1, 2, 3, 4, 5, 6, 1, 7};
    form.BuildSilhouetteConnectivityData();
    const TMeshConnectivity& data = form.Connectivity()[0];
    EXPECT_EQ(data.faces.size(), 3u);
    int shared = 0;
    for (const auto& edge : data.edges) shared += edge.faceB >= 0;
    EXPECT_EQ(shared, 2);  // 0–1 across the signed zeros, 1–2 across the equal NaN points
}

// Counts loads in a global because the registered factory creates the reader out of the test's
// reach.
int g_readerCalls = 0;
class CountingReader : public TVectorFile {
public:
    using TVectorFile::TVectorFile;
    void LoadFromStream(TStream& stream) override {
        ++g_readerCalls;
        // Stores the stream's size as the mesh name, so the test can tell that the reader got the
        // file's five bytes.
        Owner().MeshObjects.Add<TBSPMeshObject>().Name = std::to_string(stream.Size());
    }
};

TEST(VectorFiles, ReaderChosenByExtensionAnyCase) {
    RegisterVectorFileFormat("testmap", "Test maps", [](TGLBaseMesh& owner) -> std::unique_ptr<TVectorFile> {
        return std::make_unique<CountingReader>(owner);
    });
    const std::string path = testing::WriteText("maps/level.TESTMAP", "12345");
    TGLFreeForm form;
    form.MeshObjects.Add();  // replaced by the load
    form.LoadFromFile(path);
    EXPECT_EQ(g_readerCalls, 1);
    ASSERT_EQ(form.MeshObjects.Count(), 1);
    // The mesh must keep the type the reader asked for, not become a plain TMeshObject.
    EXPECT_NE(dynamic_cast<TBSPMeshObject*>(&form.MeshObjects[0]), nullptr);
    EXPECT_EQ(form.MeshObjects[0].Name, "5");
}

TEST(VectorFiles, MissingAndUnknownFilesRaiseNamedErrors) {
    TGLFreeForm form;
    try {
        form.LoadFromFile("Models\\pech.3ds");
        FAIL();
    } catch (const formats::MissingFileError& error) {
        // The message quotes the name as the caller wrote it, backslash included.
        EXPECT_STREQ(error.what(), "File not found: \"Models\\pech.3ds\"");
    }
    const std::string odd = testing::WriteText("odd.xyz", "x");
    EXPECT_THROW(form.LoadFromFile(odd), formats::FormatError);
    // The text starts with the MD3 identifier, so the error has to come from the header being cut
    // short.
    const std::string broken = testing::WriteText("broken.md3", "IDP3 but far too short");
    EXPECT_THROW(form.LoadFromFile(broken), formats::FormatError);
}

TEST(VectorFiles, Md3IntoFreeFormKeepsOnlyTheFirstFrame) {
    testing::TestMd3 model;
    model.frames = 3;
    const std::string path = testing::WriteFile("ff/model.md3", testing::MakeMd3(model));
    TGLFreeForm form;
    form.LoadFromFile(path);
    ASSERT_EQ(form.MeshObjects.Count(), 1);
    // A free form does not animate: the three frames shrink to the base vertices, with no morph
    // targets.
    EXPECT_TRUE(form.MeshObjects[0].MorphTargets.empty());
    EXPECT_EQ(form.MeshObjects[0].Vertices.size(), 3u);
    EXPECT_FLOAT_EQ(form.MeshObjects[0].TexCoords[0].y, 0.75f);  // t runs upwards
    EXPECT_EQ(form.MeshObjects[0].TriangleCount(), 1);
}

}  // namespace
}  // namespace scene
