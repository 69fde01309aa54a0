/*
 * Writes a two-object scene as 3DS and checks the result as a tree of chunks. A recursive walk
 * first proves that the chunks nest without gaps or overruns and records where each payload lies;
 * the tests then count chunks by id or read values at the recorded places. Scenes with bad
 * indices, mismatched texture coordinates or too many vertices must be rejected.
 */
#include "modelkit/tds_writer.h"

#include <gtest/gtest.h>

#include <map>

#include "common/byte_reader.h"

using namespace modelkit;

namespace {

TdsScene SampleScene() {
    TdsScene scene;
    // The second material has no picture, so the file must contain two materials but just one
    // picture name.
    scene.materials = {{"Stone", "Ter.jpg"}, {"Plain", ""}};
    TdsObject quad;
    quad.name = "quad";
    quad.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    quad.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    quad.faces = {{0, 1, 2}, {0, 2, 3}};
    quad.material = "Stone";
    // This object has neither texture coordinates nor a material, so the chunks for both must be
    // left out.
    TdsObject tri;
    tri.name = "tri";
    tri.vertices = {{0, 0, 5}, {2, 0, 5}, {0, 2, 5}};
    tri.faces = {{0, 1, 2}};
    scene.objects = {quad, tri};
    return scene;
}

// Walks a chunk list; every child must end exactly at its parent's end.
// Records each chunk's payload range by id (several of one id kept in order).
struct ChunkInfo {
    std::size_t payload, end;
};
// The ASSERT macros return from the current call only, which is why this returns void and hands
// its results back through found.
void Walk(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end,
          std::multimap<std::uint16_t, ChunkInfo>& found) {
    std::size_t pos = begin;
    while (pos < end) {
        ASSERT_LE(pos + 6, end) << "chunk header runs past its parent";
        common::ByteReader in(bytes);
        in.seek(pos);
        const std::uint16_t id = in.u16le();
        const std::uint32_t length = in.u32le();
        // The length includes the 6-byte header. A smaller value would make the walk step into the
        // header, and zero would keep it on the same chunk forever.
        ASSERT_GE(length, 6u);
        ASSERT_LE(pos + length, end) << std::hex << "chunk " << id << " runs past its parent";
        found.insert({id, {pos + 6, pos + length}});
        std::size_t childStart = pos + 6;
        switch (id) {
            case tds::kMain:
            case tds::kEditor:
            case tds::kTriMesh:
            case tds::kMaterial:
            case tds::kTextureMap: Walk(bytes, childStart, pos + length, found); break;
            // An object's children follow its zero-terminated name, so the name is skipped first:
            // 5 bytes for "quad".
            case tds::kObject: {
                while (bytes[childStart] != 0) ++childStart;
                Walk(bytes, childStart + 1, pos + length, found);
                break;
            }
            case tds::kFaceList: {
                // The face count is a 16-bit little-endian number, and each face takes 8 bytes.
                // For the quad the child chunks begin 2 + 2 * 8 = 18 bytes into the payload.
                const std::size_t count = bytes[childStart] | (bytes[childStart + 1] << 8);
                Walk(bytes, childStart + 2 + count * 8, pos + length, found);
                break;
            }
            default: break;
        }
        pos += length;
    }
    EXPECT_EQ(pos, end);
}

}  // namespace

TEST(TdsWriter, ChunkTreeNestsExactly) {
    const auto bytes = WriteTds(SampleScene());
    std::multimap<std::uint16_t, ChunkInfo> found;
    Walk(bytes, 0, bytes.size(), found);
    EXPECT_EQ(found.count(tds::kMain), 1u);
    EXPECT_EQ(found.find(tds::kMain)->second.end, bytes.size());
    EXPECT_EQ(found.count(tds::kObject), 2u);
    EXPECT_EQ(found.count(tds::kMaterial), 2u);
    EXPECT_EQ(found.count(tds::kMapFileName), 1u);
    EXPECT_EQ(found.count(tds::kTexCoords), 1u);  // the triangle has none
    EXPECT_EQ(found.count(tds::kFaceMaterial), 1u);
    EXPECT_EQ(found.count(tds::kLocalAxes), 2u);
    const auto axes = found.find(tds::kLocalAxes)->second;
    // 48 bytes hold 12 floats, that is four vectors of three.
    EXPECT_EQ(axes.end - axes.payload, 48u);
}

TEST(TdsWriter, ListsHoldCountsValuesAndNames) {
    const auto bytes = WriteTds(SampleScene());
    std::multimap<std::uint16_t, ChunkInfo> found;
    Walk(bytes, 0, bytes.size(), found);
    common::ByteReader in(bytes);

    const auto vertices = found.find(tds::kVertexList)->second;  // first object
    in.seek(vertices.payload);
    ASSERT_EQ(in.u16le(), 4);
    EXPECT_EQ(vertices.end - vertices.payload, 2u + 4 * 12);
    // Skipping two vertices of 12 bytes leads to the third, (1, 1, 0).
    in.skip(2 * 12);
    EXPECT_FLOAT_EQ(in.f32le(), 1);
    EXPECT_FLOAT_EQ(in.f32le(), 1);

    const auto faces = found.find(tds::kFaceList)->second;
    in.seek(faces.payload);
    ASSERT_EQ(in.u16le(), 2);
    // A face is three 16-bit indices and one more 16-bit word, so 8 bytes lead to the second face,
    // 0, 2, 3.
    in.skip(8);
    EXPECT_EQ(in.u16le(), 0);
    EXPECT_EQ(in.u16le(), 2);
    EXPECT_EQ(in.u16le(), 3);

    const auto assignment = found.find(tds::kFaceMaterial)->second;
    in.seek(assignment.payload);
    // Six bytes cover "Stone" and its terminator. The count of faces follows, then their indices,
    // here both faces of the quad.
    EXPECT_EQ(in.fixedString(6), "Stone");
    EXPECT_EQ(in.u16le(), 2);
    EXPECT_EQ(in.u16le(), 0);
    EXPECT_EQ(in.u16le(), 1);
    // Ending exactly here shows that nothing follows the face indices.
    EXPECT_EQ(in.position(), assignment.end);

    in.seek(found.find(tds::kMapFileName)->second.payload);
    EXPECT_EQ(in.fixedString(8), "Ter.jpg");
    const auto uv = found.find(tds::kTexCoords)->second;
    EXPECT_EQ(uv.end - uv.payload, 2u + 4 * 8);

    const auto firstObject = found.find(tds::kObject)->second;
    in.seek(firstObject.payload);
    EXPECT_EQ(in.fixedString(5), "quad");
}

TEST(TdsWriter, RejectsBrokenObjects) {
    TdsScene badIndex = SampleScene();
    // The triangle has vertices 0 to 2, so 3 is the first invalid index.
    badIndex.objects[1].faces[0][1] = 3;
    EXPECT_THROW(WriteTds(badIndex), common::SourceError);
    TdsScene badUv = SampleScene();
    badUv.objects[0].texCoords.pop_back();
    EXPECT_THROW(WriteTds(badUv), common::SourceError);
    TdsScene tooMany = SampleScene();
    // The vertex count is stored in 16 bits, which end at 65535. This object has no texture
    // coordinates, so their number cannot cause the throw.
    tooMany.objects[1].vertices.resize(70000);
    EXPECT_THROW(WriteTds(tooMany), common::SourceError);
}
