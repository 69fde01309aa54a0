// The mesh reader: vertex arrays, node groups, leaf face chains, triangle
// order, texture lookup, lightmap corrections and pruning. The drawing order
// is the scene library's walk, tested in obsp_scene_test.cpp.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "GLFileOBSPBuild.h"
#include "GLFileOBSPLightmaps.h"
#include "GLFileOBSPTextures.h"
#include "GLFileOBSPTree.h"
#include "obsp_test_maps.h"

namespace krellshot {
namespace {

using testing::AddQuadFace;
using testing::EncodeMap;
using testing::MakeSampleMap;
using testing::ToString;

// The set is captured by value, because the returned target outlives this function's parameter. By
// default no file exists, so materials are made without pictures.
TOBSPLoadTarget TargetWithFiles(std::set<std::string> files = {}) {
    TOBSPLoadTarget target;
    target.texturePaths = {"textures"};
    target.fileExists = [files](const std::string& name) { return files.count(name) > 0; };
    return target;
}

// A node on plane 0 with the given child values.
TOBSPNode NodeOver(std::int32_t positive, std::int32_t negative) {
    // A child of zero or more is a node index, and a negative child c names leaf -c - 1, so -1 is
    // leaf 0 and -2 is leaf 1.
    TOBSPNode node;
    node.positiveChild = positive;
    node.negativeChild = negative;
    return node;
}

// The map is taken by value, so a test can go on changing its own copy and build again.
TOBSPLoadResult Build(TOBSPMap map, const TOBSPLoadTarget& target = TargetWithFiles(),
                      const TOBSPReaderSettings& settings = {}) {
    return BuildOBSPMeshFromMap(map, settings, target);
}

TEST(OBSPReader, WrongMagicLoadsNothing) {
    auto bytes = EncodeMap(MakeSampleMap());
    bytes[0] = 'X';
    std::istringstream stream(ToString(bytes));
    // A stream that is not a map gives notAMap, an outcome separate from rejected, which is for a
    // map whose contents are damaged.
    const auto result = BuildOBSPMesh(stream, {}, TargetWithFiles());
    EXPECT_EQ(result.outcome, TOBSPLoadOutcome::notAMap);
    EXPECT_TRUE(result.mesh.groups.empty());
    EXPECT_TRUE(result.textureMaterials.empty());
    EXPECT_TRUE(result.lightmapMaterials.empty());
}

TEST(OBSPReader, VertexArrays) {
    TOBSPMap map = MakeSampleMap();
    // The same t value goes into both coordinate sets, so the results show which one is flipped:
    // texture t becomes 1 - 0.25 = 0.75, while lightmap t stays 0.25.
    map.Vertices[0].textureST[1] = 0.25f;
    map.Vertices[0].lightmapST[1] = 0.25f;
    const auto result = Build(map);
    ASSERT_EQ(result.outcome, TOBSPLoadOutcome::loaded) << result.error;
    const auto& mesh = result.mesh;
    ASSERT_EQ(mesh.positions.size(), 12u);
    EXPECT_FLOAT_EQ(mesh.textureCoords[0][1], 0.75f);  // texture t flipped
    EXPECT_FLOAT_EQ(mesh.textureCoords[0][2], 0.0f);
    EXPECT_FLOAT_EQ(mesh.lightmapCoords[0][1], 0.25f);  // lightmap t kept
    EXPECT_FLOAT_EQ(mesh.positions[5][0], 2.0f);
    EXPECT_FLOAT_EQ(mesh.normals[5][0], 1.0f);
    // Only the type-2 face's vertices (4..7) take their stored colour (255, 0, 0).
    for (std::size_t i = 0; i < mesh.colours.size(); ++i) {
        const bool coloured = i >= 4 && i < 8;
        const std::array<float, 4> expected =
            coloured ? std::array<float, 4>{1, 0, 0, 1} : std::array<float, 4>{1, 1, 1, 1};
        EXPECT_EQ(mesh.colours[i], expected) << "vertex " << i;
    }
}

TEST(OBSPReader, ColourRangePastTheVertexTableIsSkipped) {
    TOBSPMap map = MakeSampleMap();
    // The face starts at vertex 4, so its range would run to 103 in a table of 12. The colour
    // array must not grow to fit it, and the bad range alone does not reject the map.
    map.Faces[1].vertexCount = 100;
    const auto result = Build(map);
    ASSERT_EQ(result.outcome, TOBSPLoadOutcome::loaded) << result.error;
    EXPECT_EQ(result.mesh.colours.size(), 12u);
    EXPECT_EQ(result.mesh.colours[11], (std::array<float, 4>{1, 1, 1, 1}));  // vertex 11 stores white
}

TEST(OBSPReader, NodeGroupsLeafGroupsAndChains) {
    TOBSPMap map = MakeSampleMap();
    // The map stores a plane as normal and distance, while a group's split plane keeps the
    // distance negated, so 5 comes out as -5.
    map.Planes[0] = {{0, 0, 1}, 5};
    // Leaf 0 gets three polygon faces; the chain runs through positive children.
    AddQuadFace(map, faceTypePolygon, 1, 0, 3);
    std::swap(map.Faces[2], map.Faces[3]);  // faces 0, 1, 2 in leaf 0; face 3 in leaf 1
    map.Leaves[0].faceCount = 3;
    map.Leaves[1].firstFace = 3;
    const auto result = Build(map);
    ASSERT_EQ(result.outcome, TOBSPLoadOutcome::loaded) << result.error;
    const auto& groups = result.mesh.groups;
    // Node 0, leaf 0, leaf 1, then two chain groups for leaf 0's later faces.
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups[0].splitPlane, (std::array<float, 4>{0, 0, 1, -5}));
    EXPECT_EQ(groups[0].positiveChild, 1);  // -1 names leaf 0 = group 1
    EXPECT_EQ(groups[0].negativeChild, 2);  // -2 names leaf 1 = group 2
    EXPECT_TRUE(groups[0].vertexIndices.empty());
    // A group holds one face, so a leaf's later faces get groups of their own, placed after the
    // nodes and leaves. Leaf 0 runs 1, 3, 4, and the 0 at the end means no child, which is
    // unambiguous because the root can be nobody's child.
    EXPECT_EQ(groups[1].positiveChild, 3);
    EXPECT_EQ(groups[3].positiveChild, 4);
    EXPECT_EQ(groups[4].positiveChild, 0);
    EXPECT_EQ(groups[1].materialName, "textures/base/floor");
    EXPECT_EQ(groups[3].materialName, "textures/base/wall");
    EXPECT_EQ(groups[1].lightmapIndex, 0);
    EXPECT_EQ(groups[3].lightmapIndex, -1);
    // Face 3 (vertices 8..11) ends with the triangle 0 2 3, emitted as 3 2 0.
    EXPECT_EQ(groups[2].vertexIndices, (std::vector<std::int32_t>{11, 10, 8, 10, 9, 8}));
}

TEST(OBSPReader, ChildMinusThreeIsLeafTwo) {
    TOBSPMap map = MakeSampleMap();
    // The copy must be made before leaf 1 is emptied on the next line, so that leaf 2 still has a
    // face to draw.
    map.Leaves.push_back(map.Leaves[1]);
    map.Leaves[1].faceCount = 0;
    map.Nodes[0].negativeChild = -3;
    const auto result = Build(map);
    ASSERT_EQ(result.outcome, TOBSPLoadOutcome::loaded) << result.error;
    // Groups: node, leaf 0, leaf 1 (empty, pruned), leaf 2, leaf 0's chain.
    const auto& groups = result.mesh.groups;
    // Before pruning the groups are 0 for the node, 1 to 3 for the leaves and 4 for the chain.
    // Dropping group 2 moves leaf 2 to 2 and the chain to 3, and the links have to follow.
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].negativeChild, 2);
    EXPECT_EQ(groups[2].vertexIndices.size(), 6u);
    EXPECT_EQ(groups[1].positiveChild, 3);
}

TEST(OBSPReader, TriangleOrder) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> elements;
        std::uint32_t elementCount;
        std::int32_t firstVertex;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {"first vertex 10", {0, 1, 2}, 3, 10, {12, 11, 10}},
        {"last triangle first, corners reversed", {0, 1, 2, 3, 4, 5}, 6, 0, {5, 4, 3, 2, 1, 0}},
        {"element count 7 gives two triangles", {0, 1, 2, 3, 4, 5, 6}, 7, 0, {5, 4, 3, 2, 1, 0}},
        {"element count 2 gives none", {0, 1}, 2, 0, {}},
    };
    for (const auto& c : cases) {
        TOBSPMap map;
        // Sixteen vertices cover the highest index used, 10 + 2 = 12, so no case fails on a vertex
        // check.
        map.Vertices.resize(16);
        map.Elements = c.elements;
        TOBSPFace face;
        face.type = faceTypePolygon;
        face.elementCount = c.elementCount;
        face.firstVertex = c.firstVertex;
        map.Faces = {face};
        std::vector<std::int32_t> indices;
        std::string error;
        ASSERT_TRUE(AppendFaceTriangles(map, 0, indices, error)) << c.name << ": " << error;
        EXPECT_EQ(indices, c.expected) << c.name;
    }
}

TEST(OBSPReader, LeafRunningPastTheFaceTableStopsThere) {
    TOBSPMap map = MakeSampleMap();
    map.Leaves[1].faceCount = 50;  // faces 2 .. 51, only face 2 exists
    // Leaf 0 is left with face 0 alone, so it needs no chain and its positive child stays 0.
    map.Faces[1].type = 3;         // not drawn: skipped without a group
    const auto result = Build(map);
    ASSERT_EQ(result.outcome, TOBSPLoadOutcome::loaded) << result.error;
    ASSERT_EQ(result.mesh.groups.size(), 3u);
    EXPECT_EQ(result.mesh.groups[1].positiveChild, 0);
    EXPECT_EQ(result.mesh.groups[2].vertexIndices.size(), 6u);
}

TEST(OBSPReader, DamagedIndicesRejectTheMap) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas capture nothing; each one
        // damages a fresh sample map, so the cases do not affect one another.
        void (*damage)(TOBSPMap&);
        const char* messagePart;
    };
    const Case cases[] = {
        {"plane index past the table", [](TOBSPMap& m) { m.Nodes[0].plane = 1; }, "plane 1"},
        {"child 0 is the root", [](TOBSPMap& m) { m.Nodes[0].positiveChild = 0; }, "positive child 0"},
        {"child leaf past the leaves", [](TOBSPMap& m) { m.Nodes[0].negativeChild = -3; }, "negative child -3"},
        {"child node past the nodes", [](TOBSPMap& m) { m.Nodes[0].positiveChild = 3; }, "positive child 3"},
        {"a node is its own child",
         [](TOBSPMap& m) {
             m.Nodes.push_back(NodeOver(1, -1));
             m.Nodes[0].positiveChild = 1;
         },
         "loop"},
        {"two nodes name each other",
         [](TOBSPMap& m) {
             m.Nodes.push_back(NodeOver(2, -1));
             m.Nodes.push_back(NodeOver(-2, 1));
             m.Nodes[0].positiveChild = 1;
         },
         "loop"},
        {"a loop the root never reaches",
         [](TOBSPMap& m) {
             // The root still points at its two leaves, so a walk from the root would finish
             // without meeting nodes 1 and 2. The check therefore has to cover the unreached nodes
             // too.
             m.Nodes.push_back(NodeOver(2, -1));
             m.Nodes.push_back(NodeOver(1, -2));
         },
         "loop"},
        {"elements past the table", [](TOBSPMap& m) { m.Faces[2].firstElement = 15; }, "elements 15..20"},
        {"negative first element", [](TOBSPMap& m) { m.Faces[0].firstElement = -1; }, "elements -1"},
        {"element names a missing vertex", [](TOBSPMap& m) { m.Elements[4] = 40; }, "vertex 40"},
        {"first vertex below zero", [](TOBSPMap& m) { m.Faces[0].firstVertex = -5; }, "vertex -2"},
    };
    for (const auto& c : cases) {
        TOBSPMap map = MakeSampleMap();
        c.damage(map);
        const auto result = Build(map);
        EXPECT_EQ(result.outcome, TOBSPLoadOutcome::rejected) << c.name;
        EXPECT_NE(result.error.find(c.messagePart), std::string::npos) << c.name << ": " << result.error;
        // A rejected map must not hand back lightmaps either, so a caller gets no half-built
        // result to add to its library.
        EXPECT_TRUE(result.lightmapMaterials.empty()) << c.name;
    }
}

TEST(OBSPReader, ChildSlotsMayNameTheSameGroup) {
    // Node 0 of the sample map has leaf 0 (group 1) and leaf 1 (group 2).
    TOBSPMap bothSlots = MakeSampleMap();
    // A shared child is not a loop: the loop check may only refuse a node that leads back to
    // itself, not a group that is reached twice.
    bothSlots.Nodes[0].negativeChild = -1;  // both children are leaf 0
    const auto both = Build(bothSlots);
    ASSERT_EQ(both.outcome, TOBSPLoadOutcome::loaded) << both.error;
    EXPECT_EQ(both.mesh.groups[0].positiveChild, 1);
    EXPECT_EQ(both.mesh.groups[0].negativeChild, 1);

    TOBSPMap twoNodes = MakeSampleMap();
    twoNodes.Nodes[0].positiveChild = 1;         // node 1
    twoNodes.Nodes.push_back(NodeOver(-1, -2));  // leaf 0, leaf 1
    // Leaf 1 now hangs below both the root and node 1. With two nodes the leaves are groups 2 and
    // 3, so both parents must name group 3, which is built once.
    twoNodes.Nodes[0].negativeChild = -2;        // leaf 1 again, from the root
    const auto shared = Build(twoNodes);
    ASSERT_EQ(shared.outcome, TOBSPLoadOutcome::loaded) << shared.error;
    const auto& groups = shared.mesh.groups;
    ASSERT_EQ(groups.size(), 5u);  // two nodes, two leaves, leaf 0's second face
    EXPECT_EQ(groups[0].positiveChild, 1);
    EXPECT_EQ(groups[0].negativeChild, 3);
    EXPECT_EQ(groups[1].positiveChild, 2);
    EXPECT_EQ(groups[1].negativeChild, 3);
    EXPECT_EQ(groups[3].vertexIndices.size(), 6u);
}

TEST(OBSPReader, LeavesReusingFacesWithoutEndAreRejected) {
    TOBSPMap map = MakeSampleMap();
    // Without nodes there is no tree to follow, and the leaves alone decide how often a face is
    // drawn: 12 leaves of three faces make 36 groups, 40 would make 120.
    map.Nodes.clear();
    TOBSPLeaf everything;
    everything.faceCount = 3;
    map.Leaves.assign(12, everything);  // each face drawn 12 times: odd but accepted
    EXPECT_EQ(Build(map).outcome, TOBSPLoadOutcome::loaded);
    map.Leaves.assign(40, everything);  // 40 times: a damaged or hostile file
    const auto result = Build(map);
    EXPECT_EQ(result.outcome, TOBSPLoadOutcome::rejected);
    EXPECT_NE(result.error.find("times over"), std::string::npos) << result.error;
}

TEST(OBSPReader, OutOfRangeTextureAndLightmapIndicesDrawPlain) {
    TOBSPMap map = MakeSampleMap();
    // The sample has two textures, so index 7 has no name to give. Unlike a bad vertex or plane
    // index, this only costs the face its material.
    map.Faces[0].texture = 7;
    map.Faces[2].lightmap = 1;  // only lightmap 0 exists
    const auto result = Build(map);
    ASSERT_EQ(result.outcome, TOBSPLoadOutcome::loaded) << result.error;
    EXPECT_EQ(result.mesh.groups[1].materialName, "");
    EXPECT_EQ(result.mesh.groups[2].lightmapIndex, -1);
}

TEST(OBSPReader, NoLightmapLibrary) {
    TOBSPLoadTarget target = TargetWithFiles();
    target.hasLightmapLibrary = false;
    const auto result = Build(MakeSampleMap(), target);
    ASSERT_EQ(result.outcome, TOBSPLoadOutcome::loaded) << result.error;
    EXPECT_TRUE(result.lightmapMaterials.empty());
    // Without a library to hold the lightmaps, the second coordinate set is left out too and the
    // groups carry -1, while texture materials are made as usual.
    EXPECT_TRUE(result.mesh.lightmapCoords.empty());
    for (const auto& group : result.mesh.groups) EXPECT_EQ(group.lightmapIndex, -1);
    EXPECT_EQ(result.textureMaterials.size(), 2u);
}

TEST(OBSPReader, MaterialsOffMakesNone) {
    TOBSPReaderSettings settings;
    // Turning materials off also turns the lightmaps off, even though the target has a library for
    // them. The groups still carry their material names.
    settings.LoadMapMaterials = false;
    const auto result = Build(MakeSampleMap(), TargetWithFiles(), settings);
    ASSERT_EQ(result.outcome, TOBSPLoadOutcome::loaded) << result.error;
    EXPECT_TRUE(result.textureMaterials.empty());
    EXPECT_TRUE(result.lightmapMaterials.empty());
    EXPECT_TRUE(result.mesh.lightmapCoords.empty());
    EXPECT_EQ(result.mesh.groups[1].lightmapIndex, -1);
    EXPECT_EQ(result.mesh.groups[1].materialName, "textures/base/floor");
}

TEST(OBSPReader, TextureMaterialsOnlyForNewNames) {
    TOBSPMap map = MakeSampleMap();
    map.TextureNames.push_back("textures/base/floor");  // a repeat
    TOBSPLoadTarget target = TargetWithFiles({"textures/base/floor.jpg"});
    // Three names are offered: wall is already in the library and the second floor repeats the
    // first, so a single new material remains.
    target.materialExists = [](const std::string& name) { return name == "textures/base/wall"; };
    const auto result = Build(map, target);
    ASSERT_EQ(result.textureMaterials.size(), 1u);
    EXPECT_EQ(result.textureMaterials[0].name, "textures/base/floor");
    EXPECT_EQ(result.textureMaterials[0].pictureFile, "textures/base/floor.jpg");
}

TEST(OBSPReader, MissingTextureWithAPointGetsNoPicture) {
    TOBSPMap map = MakeSampleMap();
    map.TextureNames = {"sky.tga", "textures/v1.2/wall", "found.tga"};
    // Face 1 has to use the third name so that the picture found through the texture path is also
    // checked on a group. It is leaf 0's second face and so ends up in group 3.
    map.Faces[1].texture = 2;
    const auto result = Build(map, TargetWithFiles({"textures/found.tga"}));
    ASSERT_EQ(result.outcome, TOBSPLoadOutcome::loaded) << result.error;
    ASSERT_EQ(result.textureMaterials.size(), 3u);
    EXPECT_EQ(result.textureMaterials[0].name, "sky.tga");
    EXPECT_EQ(result.textureMaterials[0].pictureFile, "");
    EXPECT_EQ(result.textureMaterials[1].name, "textures/v1.2/wall");
    EXPECT_EQ(result.textureMaterials[1].pictureFile, "");
    EXPECT_EQ(result.textureMaterials[2].pictureFile, "textures/found.tga");
    // The faces keep naming their materials; only the pictures are missing.
    EXPECT_EQ(result.mesh.groups[1].materialName, "sky.tga");
    EXPECT_EQ(result.mesh.groups[3].materialName, "found.tga");
}

// A name without a point is tried with bmp, jpg and tga in that order, and its part after the last
// slash or backslash can match as well. A point anywhere in the name, even in a folder, makes it a
// complete file name: no ending is added and no shorter name is tried.
TEST(OBSPTextureSearch, Cases) {
    struct Case {
        const char* name;
        std::set<std::string> files;
        std::string textureName;
        std::string expected;
    };
    const Case cases[] = {
        {"bmp wins over jpg", {"t/wall.bmp", "t/wall.jpg"}, "t/wall", "t/wall.bmp"},
        {"jpg before tga", {"t/wall.tga", "t/wall.jpg"}, "t/wall", "t/wall.jpg"},
        {"tga last", {"t/wall.tga"}, "t/wall", "t/wall.tga"},
        {"base name after the last slash", {"wall.jpg"}, "textures/base/wall", "wall.jpg"},
        {"base name after a backslash", {"wall.tga"}, "textures\\base\\wall", "wall.tga"},
        {"a name with a point is a file name", {"sky.tga", "sky.tga.jpg"}, "sky.tga", "sky.tga"},
        {"a name with a point found in a texture path", {"textures/sky.tga"}, "sky.tga", "textures/sky.tga"},
        {"a name with a point that is not there", {"sky.jpg", "sky.tga.jpg"}, "sky.tga", ""},
        {"a point in a folder name makes a file name too",
         {"textures/v1.2/wall"},
         "textures/v1.2/wall",
         "textures/v1.2/wall"},
        {"a point in a folder name, no such file", {"textures/v1.2/wall.jpg", "wall.jpg"}, "textures/v1.2/wall", ""},
        {"nothing found", {"other.jpg"}, "textures/base/wall", ""},
        {"texture path found first", {"wall.jpg", "textures/wall.jpg"}, "textures/base/wall", "textures/wall.jpg"},
        {"absolute names stay", {"/abs/wall.jpg", "textures//abs/wall.jpg"}, "/abs/wall", "/abs/wall.jpg"},
    };
    for (const auto& c : cases) {
        const TFileExists exists = [&](const std::string& name) { return c.files.count(name) > 0; };
        EXPECT_EQ(TexturePictureFile(c.textureName, {"textures"}, exists), c.expected) << c.name;
    }
}

TEST(OBSPLightmaps, GammaTable) {
    const auto table = BuildGammaTable(1.5f);
    // Each entry is 255 * (b / 255) ^ (1 / gamma). For byte 64 and gamma 1.5 that is 255 * 0.251 ^
    // 0.667, about 101.5, stored as 101. The ends 0 and 255 stay fixed.
    const std::pair<int, int> expected[] = {{0, 0}, {1, 6}, {16, 40}, {64, 101}, {128, 161}, {192, 211}, {255, 255}};
    for (const auto& [in, out] : expected) EXPECT_EQ(table[in], out) << "byte " << in;
    const auto identity = BuildGammaTable(1.0f);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(identity[b], b);
    EXPECT_EQ(BuildGammaTable(0.05f)[128], 0);  // exponent 10 below gamma 0.1
}

TEST(OBSPLightmaps, Brightness) {
    std::vector<std::uint8_t> bytes = {0, 1, 100, 200, 255};
    auto unchanged = bytes;
    ApplyLightmapBrightness(unchanged, 1.0f);
    EXPECT_EQ(unchanged, bytes);
    // Doubling takes 200 to 400, which must stop at 255; a plain cast to a byte would wrap it to
    // 144.
    ApplyLightmapBrightness(bytes, 2.0f);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 2, 200, 255, 255}));
}

TEST(OBSPLightmaps, RowFlipAndRedBlueSwap) {
    const std::vector<std::uint8_t> rgb = {1, 2, 3, 4,  5,  6,    // row 0
                                           7, 8, 9, 10, 11, 12};  // row 1
    std::vector<std::uint8_t> bitmap;
    LightmapToBitmap(rgb.data(), 2, 2, bitmap);
    // The last row comes first, and within each texel the outer bytes change places, so 7 8 9
    // becomes 9 8 7. The rows are 6 bytes long and are not padded to a multiple of four.
    EXPECT_EQ(bitmap, (std::vector<std::uint8_t>{9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}));
}

TEST(OBSPLightmaps, MaterialsAreCorrectedInOrder) {
    TOBSPMap map = MakeSampleMap();
    map.LightmapData.assign(kLightmapBytes * 2, 128);
    map.LightmapCount = 2;
    // One differing red byte is enough to trace the flip, the swap and the gamma together: 64
    // becomes 101, while its neighbours at 128 become 161.
    map.LightmapData[0] = 64;  // red of the first texel of row 0
    const auto result = Build(map);
    ASSERT_EQ(result.lightmapMaterials.size(), 2u);
    EXPECT_EQ(result.lightmapMaterials[0].name, "0");
    EXPECT_EQ(result.lightmapMaterials[1].name, "1");
    const auto& bitmap = result.lightmapMaterials[0].bitmap;
    ASSERT_EQ(bitmap.size(), kLightmapBytes);
    // Row 0 is now the bottom row; red sits in the third byte of the texel.
    const std::size_t bottom = 255 * 256 * 3;
    EXPECT_EQ(bitmap[bottom + 2], 101);
    EXPECT_EQ(bitmap[bottom + 0], 161);
}

TEST(OBSPTree, PruneRemovesEmptyBranchesAndRenumbers) {
    // 0 -> (1, 2); 1 -> (3, 4); leaves 3 and 4 empty, 2 has triangles.
    std::vector<TBSPNodeGroup> groups(5);
    groups[0].positiveChild = 1;
    groups[0].negativeChild = 2;
    groups[1].positiveChild = 3;
    groups[1].negativeChild = 4;
    groups[2].vertexIndices = {0, 1, 2};
    // Pruning has to work from the leaves up: group 1 has no triangles and becomes empty only once
    // 3 and 4 are gone. Group 2 then moves to index 1, and the root's link to the removed branch
    // turns to 0.
    PruneEmptyGroups(groups);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].positiveChild, 0);
    EXPECT_EQ(groups[0].negativeChild, 1);
    EXPECT_EQ(groups[1].vertexIndices.size(), 3u);
}

TEST(OBSPTree, PruneFollowsEveryParent) {
    // 0 -> (1, 2); 1 -> (3, 4); 2 -> (3, 3). Leaf 3 is empty, 4 has
    // triangles: 3 goes, and with it group 2, whose only child it was.
    std::vector<TBSPNodeGroup> groups(5);
    groups[0].positiveChild = 1;
    groups[0].negativeChild = 2;
    groups[1].positiveChild = 3;
    groups[1].negativeChild = 4;
    groups[2].positiveChild = 3;
    groups[2].negativeChild = 3;
    groups[4].vertexIndices = {0, 1, 2};
    // Both parents of group 3 must lose their link to it. Group 1 survives through group 4, which
    // is renumbered to 2, while group 2 has nothing left and goes.
    PruneEmptyGroups(groups);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].positiveChild, 1);
    EXPECT_EQ(groups[0].negativeChild, 0);
    EXPECT_EQ(groups[1].positiveChild, 0);
    EXPECT_EQ(groups[1].negativeChild, 2);
    EXPECT_EQ(groups[2].vertexIndices.size(), 3u);
}

}  // namespace
}  // namespace krellshot
