// The map compiler: source parsing, faces, BSP tree, lightmaps with shadows,
// and a full round trip through the game's container and mesh reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "source_error_expect.h"
#include "GLFileOBSPBuild.h"
#include "bsp_builder.h"
#include "lightmap_baker.h"
#include "map_compiler.h"
#include "map_faces.h"
#include "obspEntityText.h"
#include "obspRecords.h"

namespace obspc {
namespace {

// A parse error is recorded as a failure but does not stop the test, which then carries on with a
// default MapSource.
MapSource Parse(const std::string& text) {
    MapSource source;
    EXPECT_NO_THROW(source = ParseMapSource(text, "test.map"));
    return source;
}

// The fixture gives 21 visible faces. The floor loses its dropped +y side, and the step loses its
// underside to the floor and its +y side to the backdrop. The crate hangs at z 40 to 60 straight
// below the first light, so it shades the middle of the floor, whose top is at z -32. The step's
// red -y face supplies the vertex colours that the round trip looks for.
const char* kSmallMap = R"(
# floor, a step, a backdrop, a crate that shadows the floor
lightmap_scale 16
ambient 10 10 10
brush -256 -64 -64  512 64 -32  textures/krell_floor
  face +y none
brush 128 -64 -32  256 64 0  textures/krell_metal
  face -y textures/krell_trim colour 255 0 0
brush -256 64 -64  512 80 256  textures/krell_backdrop
brush -32 -16 40  32 16 60  textures/krell_crate
light 0 0 200 400
light 300 -40 100 300 255 200 150
bot 200 0 40 razor
bot 400 0 10 grunt
)";

// Each case holds a source text, the line expected in the error and a piece of its message. Cases
// with two lines put the bad statement second, which shows that the number follows the text. The
// brush running from x 0 to x 0 checks that zero thickness is refused as well as reversed bounds.
TEST(ObspcSource, ErrorsNameTheLine) {
    const common::test::SourceErrorCase cases[] = {
        {"brush 0 0 0 1 1 1 t\nwobble 3", 2, "unknown statement"},
        {"brush 0 0 0 1 x 1 t", 1, "\"x\" is not a number"},
        {"face +x t", 1, "face before any brush"},
        {"brush 0 0 0 0 1 1 t", 1, "min < max"},
        {"brush 0 0 0 1 1 1 t\nface +w t", 2, "face side"},
        {"light 0 0 0 100 300 0 0", 1, "colour values"},
        {"light 0 0 0 0", 1, "intensity"},
        {"bot 0 0 0", 1, "wrong number"},
        {"brush 0 0 0 1 1 1 t\nface +x t scale 0 4", 2, "at least 1"},
        {"brush 0 0 0 1 1 1 t\nface +x t shine", 2, "expected"},
    };
    for (const auto& c : cases)
        common::test::ExpectSourceError([](const std::string& text) { ParseMapSource(text, "test.map"); }, "test.map",
                                        c);
}

// The face is 200 units wide and 100 high. With scales 200 and 50 its far bottom corner must land
// on s = 200 / 200 = 1 and t = 100 / 50 = 2. Unequal scales would expose swapped axes.
TEST(ObspcFaces, TexturesStartAtTheBrushCorner) {
    const MapSource source = Parse("brush 100 -20 -30  300 20 70  t\nface -y t scale 200 50\n");
    for (const auto& face : CollectFaces(source)) {
        if (face.axis != 1 || face.sign != -1) continue;
        // Top-left corner seen from the camera side: s 0, t 0; one repeat across, two down.
        EXPECT_EQ(TextureCoordinate(face, {100, -20, 70}), (std::array<float, 2>{0, 0}));
        EXPECT_EQ(TextureCoordinate(face, {300, -20, -30}), (std::array<float, 2>{1, 2}));
        // Returning at the first match means the failure below is reached only when no -y face was
        // collected.
        return;
    }
    FAIL() << "no -y face";
}

TEST(ObspcFaces, TouchingAndDroppedFacesAreLeftOut) {
    const MapSource source = Parse("brush 0 0 0 10 10 10 a\nface -z none\nbrush 10 0 0 20 10 10 b\n");
    const auto faces = CollectFaces(source);
    // 6 + 6 faces, minus the dropped one, minus the two that touch at x = 10.
    EXPECT_EQ(faces.size(), 9u);
    // The axis has to be part of the test, since the y and z sides at 10 also have plane 10 and
    // must remain.
    for (const auto& face : faces) EXPECT_FALSE(face.axis == 0 && face.plane == 10) << face.texture;
}

// Every face of a leaf lies on the side of each ancestor's plane the path took.
void ExpectFacesOnTheirSides(const BspTree& tree, std::int32_t child, std::vector<std::pair<int, int>> path) {
    // Negative children name leaves: -1 is leaf 0 and -2 is leaf 1. Zero and above are node
    // indices.
    if (child < 0) {
        for (const auto& face : tree.leaves[-(child + 1)]) {
            for (const auto& [planeIndex, side] : path) {
                const auto& plane = tree.planes[planeIndex];
                // Split planes are perpendicular to an axis, so the one non-zero component of the
                // normal tells which.
                const int axis = plane.normal[0] != 0 ? 0 : plane.normal[1] != 0 ? 1 : 2;
                // A face that still crosses the plane gives 0, which equals neither side, so this
                // also catches faces that should have been cut.
                EXPECT_EQ(FaceSide(face, axis, plane.distance), side) << face.texture;
            }
        }
        return;
    }
    const auto& node = tree.nodes[child];
    // The path is a copy for each call, so entries added deeper down do not leak back. Its last
    // entry is flipped before the negative subtree is walked.
    path.push_back({node.plane, 1});
    ExpectFacesOnTheirSides(tree, node.positiveChild, path);
    path.back().second = -1;
    ExpectFacesOnTheirSides(tree, node.negativeChild, path);
}

TEST(ObspcBsp, LeavesSitOnTheRightSideOfEveryPlane) {
    const BspTree tree = BuildBspTree(CollectFaces(Parse(kSmallMap)));
    // Fatal on failure, because the walk at the end starts at node 0 and needs it to exist.
    ASSERT_GT(tree.nodes.size(), 3u);
    std::size_t faceTotal = 0;
    for (const auto& leaf : tree.leaves) {
        faceTotal += leaf.size();
        // Two is the default maxLeafFaces used by the call above.
        if (leaf.size() <= 2) continue;
        // A bigger leaf is only made when none of its planes would separate it.
        for (const auto& splitter : leaf) {
            int front = 0, back = 0;
            // Each face's own plane is tried as a splitter. Faces crossing it count for neither
            // side, so the leaf is accepted if one side stays empty.
            for (const auto& face : leaf) {
                const int side = FaceSide(face, splitter.axis, splitter.plane);
                front += side > 0;
                back += side < 0;
            }
            EXPECT_TRUE(front == 0 || back == 0) << "leaf of " << leaf.size() << " could be split";
        }
    }
    EXPECT_GE(faceTotal, CollectFaces(Parse(kSmallMap)).size());  // cut faces add pieces
    ExpectFacesOnTheirSides(tree, 0, {});
}

// The extra brush is 4000 units long, which at scale 2 would need 2001 texels and is held to 128.
// Together with the small map this spills onto further pages, so the page change is exercised
// along with the row change.
TEST(ObspcLightmaps, BlocksFitTheirPagesWithoutOverlap) {
    const auto faces = CollectFaces(Parse(kSmallMap + std::string("brush 0 -500 0 4000 -400 100 big\n")));
    int pages = 0;
    const auto blocks = PackLightmaps(faces, 2.0f, pages);  // fine scale: needs several pages
    EXPECT_GT(pages, 1);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto& a = blocks[i];
        EXPECT_LE(a.x + a.width, 256);
        EXPECT_LE(a.y + a.height, 256);
        EXPECT_LE(a.width, 128);
        for (std::size_t j = i + 1; j < blocks.size(); ++j) {
            const auto& b = blocks[j];
            // Blocks are treated as half-open ranges: one ending at x 49 and another starting at x
            // 49 touch but do not overlap.
            const bool overlap = a.page == b.page && a.x < b.x + b.width && b.x < a.x + a.width &&
                                 a.y < b.y + b.height && b.y < a.y + a.height;
            EXPECT_FALSE(overlap) << i << " and " << j;
        }
    }
}

TEST(ObspcLightmaps, BrushesCastShadows) {
    const MapSource source = Parse(kSmallMap);
    // The segment is vertical and 231.5 long. It is inside the crate's height for t from about
    // 0.31 to 0.40, and x and y stay within the crate throughout.
    EXPECT_TRUE(SegmentBlocked(source, {0, 0, -31.5f}, {0, 0, 200}));      // through the crate
    // While this one climbs through z 40 to 60 its x goes from about -138 to -121, well short of
    // the crate's edge at -32.
    EXPECT_FALSE(SegmentBlocked(source, {-200, 0, -31.5f}, {0, 0, 200}));  // past it
    EXPECT_FALSE(SegmentBlocked(source, {0, 0, -33}, {0, 0, -31.5f}));     // starts inside the floor

    // The floor texel under the crate is darker than one beside it.
    const auto faces = CollectFaces(source);
    int pages = 0;
    const auto blocks = PackLightmaps(faces, source.lightmapScale, pages);
    const auto bytes = BakeLightmaps(faces, blocks, pages, source);
    for (std::size_t f = 0; f < faces.size(); ++f) {
        // The floor's top is the one face looking up at z -32, and it is not cut here because the
        // faces come straight from CollectFaces.
        if (faces[f].axis != 2 || faces[f].sign != 1 || faces[f].plane != -32) continue;
        auto texel = [&](float x, float y) {
            const auto& b = blocks[f];
            // Inverts the baker's sample positions. The floor's block is 49 by 9 texels at scale
            // 16, so point (0, 0) is exactly texel (16, 4). The byte returned is the red channel.
            const int i =
                static_cast<int>(std::lround((x - faces[f].uMin) / (faces[f].uMax - faces[f].uMin) * (b.width - 1)));
            const int j =
                static_cast<int>(std::lround((y - faces[f].vMin) / (faces[f].vMax - faces[f].vMin) * (b.height - 1)));
            return bytes[((std::size_t(b.page) * 256 + b.y + j) * 256 + b.x + i) * 3];
        };
        // The crate blocks the first light, and the second is about 330 units away with a reach of
        // 300, so the ambient value of 10 is all that remains.
        EXPECT_EQ(texel(0, 0), 10);  // ambient only: the light is hidden
        // The first light reaches this spot past the crate and brings red to roughly 90, which
        // leaves room for rounding above the limit of 60.
        EXPECT_GT(texel(-120, 0), 60);
        return;
    }
    FAIL() << "no floor top face";
}

// Follows the compiled bytes through three readers: the map loader, the entity scan and the mesh
// builder. The first is compared with the records kept in CompiledMap, the second with the source
// values and the third with the geometry the faces should produce.
TEST(ObspcRoundTrip, CompileLoadAndBuild) {
    const MapSource source = Parse(kSmallMap);
    CompiledMap compiled;
    ASSERT_NO_THROW(compiled = CompileMap(source, "test.map"));

    krellshot::TOBSPMap loaded;
    std::istringstream stream(std::string(compiled.bytes.begin(), compiled.bytes.end()));
    ASSERT_TRUE(loaded.LoadFromStream(stream)) << loaded.LastError();
    // Fatal on failure, as the loop indexes both maps with the same counter.
    ASSERT_EQ(loaded.FaceCount(), compiled.map.FaceCount());
    for (int i = 0; i < loaded.FaceCount(); ++i) {
        // Both records are serialised first, so the comparison sees written bytes and not padding
        // inside the structs.
        common::ByteSink a, b;
        krellshot::WriteRecord(a, loaded.FaceAt(i));
        krellshot::WriteRecord(b, compiled.map.FaceAt(i));
        EXPECT_EQ(std::memcmp(a.bytes().data(), b.bytes().data(), 97), 0) << "face " << i;
    }
    EXPECT_EQ(loaded.TextureNames, compiled.map.TextureNames);
    EXPECT_EQ(loaded.VertexCount(), compiled.map.VertexCount());
    EXPECT_EQ(loaded.LightmapCount, compiled.map.LightmapCount);
    EXPECT_EQ(loaded.LightmapData, compiled.map.LightmapData);

    // Lights and bots come back through the game's scan, in order.
    const auto blocks = krellshot::ScanEntityBlocks(compiled.bytes.data(), compiled.bytes.size());
    ASSERT_EQ(blocks.size(), 4u);
    const char* classes[] = {"light", "light", "bot_pos", "bot_pos"};
    const char* origins[] = {"0 0 200", "300 -40 100", "200 0 40", "400 0 10"};
    const char* values[] = {"400", "300", "razor", "grunt"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(krellshot::EntityBlockClassName(blocks[i]), classes[i]);
        const auto lines = krellshot::EntityBlockLines(blocks[i]);
        // Guards the fixed positions read next: origin at 1, and light or botmodel at 2.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[1].key, "origin");
        EXPECT_EQ(lines[1].value, origins[i]);
        // "light" has 5 characters and "botmodel" has 8.
        EXPECT_EQ(lines[2].key.size(), i < 2 ? 5u : 8u);  // the fixed key lengths the game skips
        EXPECT_EQ(lines[2].value, values[i]);
    }

    // The mesh reader accepts it; every triangle faces the way its normal says.
    krellshot::TOBSPLoadTarget target;
    // Reporting each file as absent keeps the test independent of textures on disk.
    target.fileExists = [](const std::string&) { return false; };
    // The first stream has already been read by the loader, so the mesh builder gets a new one
    // from the same bytes.
    std::istringstream again(std::string(compiled.bytes.begin(), compiled.bytes.end()));
    const auto result = krellshot::BuildOBSPMesh(again, {}, target);
    ASSERT_EQ(result.outcome, krellshot::TOBSPLoadOutcome::loaded) << result.error;
    std::size_t triangles = 0;
    bool sawColour = false;
    for (const auto& group : result.mesh.groups) {
        for (std::size_t t = 0; t + 2 < group.vertexIndices.size(); t += 3) {
            const auto& p0 = result.mesh.positions[group.vertexIndices[t]];
            const auto& p1 = result.mesh.positions[group.vertexIndices[t + 1]];
            const auto& p2 = result.mesh.positions[group.vertexIndices[t + 2]];
            const auto& n = result.mesh.normals[group.vertexIndices[t]];
            const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
            const float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
            // The cross product of two edges points to the side from which the triangle runs
            // counter-clockwise. A positive dot product with the stored normal confirms the order
            // chosen in AddFace after the reader has reversed it, and a triangle without area
            // fails as well.
            const float cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                    e1[0] * e2[1] - e1[1] * e2[0]};
            EXPECT_GT(cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2], 0.0f);
            ++triangles;
        }
    }
    // AddFace writes two triangles for each face, so a lost or doubled one shows up here even if
    // the rest face the right way.
    EXPECT_EQ(triangles, 2u * loaded.FaceCount());
    // The source colour 255 0 0 arrives as red 1 and green 0; plain white would have green 1 and
    // not match.
    for (const auto& colour : result.mesh.colours) sawColour = sawColour || (colour[1] == 0 && colour[0] == 1);
    EXPECT_TRUE(sawColour) << "the coloured step face lost its vertex colours";
    // One material is expected for each lightmap page, not for each face.
    EXPECT_EQ(result.lightmapMaterials.size(), static_cast<std::size_t>(loaded.LightmapCount));
}

}  // namespace
}  // namespace obspc
