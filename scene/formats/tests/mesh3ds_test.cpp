/*
 * Checks the 3DS reader with nested chunks built in memory. Make3ds supplies a complete model for
 * the reading, skipping and truncation tests, while MeshFile wraps a hand-written mesh body in the
 * chunks around it, so that each bad case spells out only its faulty part. Rejected input must
 * raise a FormatError, and for bad mesh data the message must name both the file and the problem.
 */
#include <gtest/gtest.h>

#include <functional>

#include "fixtures.h"
#include "scene/formats/format_error.h"
#include "scene/formats/mesh3ds.h"
#include "common/unicode_path.h"

namespace scene::formats {
namespace {

using fixtures::ChunkWriter;

TEST(Mesh3dsReader, ReadsObjectsAndMaterials) {
    const Model3ds model = Parse3ds(fixtures::Make3ds(), "pech.3ds");
    EXPECT_EQ(model.version, 3u);
    ASSERT_EQ(model.materials.size(), 1u);
    EXPECT_EQ(model.materials[0].name, "Stone");
    EXPECT_EQ(model.materials[0].textureFile, "stone.jpg");
    ASSERT_EQ(model.objects.size(), 1u);
    const Object3ds& cube = model.objects[0];
    EXPECT_EQ(cube.name, "Cube");
    ASSERT_EQ(cube.vertices.size(), 4u);
    EXPECT_EQ(cube.vertices[2], glm::vec3(1, 1, 0));
    ASSERT_EQ(cube.faces.size(), 2u);
    // The second face of the square; faces 0 and 1 are both listed under the material.
    EXPECT_EQ(cube.faces[1].indices, (std::array<std::uint16_t, 3>{0, 2, 3}));
    EXPECT_EQ(cube.faces[1].flags, 7);
    ASSERT_EQ(cube.faceMaterials.size(), 1u);
    EXPECT_EQ(cube.faceMaterials[0].materialName, "Stone");
    EXPECT_EQ(cube.faceMaterials[0].faces, (std::vector<std::uint16_t>{0, 1}));
    ASSERT_EQ(cube.texCoords.size(), 4u);
    EXPECT_EQ(cube.texCoords[3], glm::vec2(0, 1));
    ASSERT_TRUE(cube.hasLocalAxes);
    // The axes chunk holds the numbers 0 to 11, so the fourth vector is (9, 10, 11).
    EXPECT_EQ(cube.localAxes[3], glm::vec3(9, 10, 11));
}

TEST(Mesh3dsReader, SkipsUnknownChunksByLength) {
    // The two files differ only in the extra chunks, so a reader that steps over them correctly
    // gets the same model from both.
    const Model3ds plain = Parse3ds(fixtures::Make3ds(false), "plain.3ds");
    const Model3ds mixed = Parse3ds(fixtures::Make3ds(true), "mixed.3ds");
    ASSERT_EQ(plain.objects.size(), mixed.objects.size());
    EXPECT_EQ(plain.objects[0].vertices, mixed.objects[0].vertices);
    EXPECT_EQ(plain.objects[0].faceMaterials[0].faces, mixed.objects[0].faceMaterials[0].faces);
    EXPECT_EQ(plain.materials[0].textureFile, mixed.materials[0].textureFile);
}

TEST(Mesh3dsReader, KeepsOnlyObjectsWithATriangleMesh) {
    ChunkWriter c;
    c.begin(0x4D4D);
    c.begin(0x3D3D);
    // The object has a name and a child chunk but no 0x4100 mesh, so the reader must drop it
    // without an error.
    c.begin(0x4000);
    c.out.cstring("Lamp");
    c.begin(0x4600);  // a light
    c.out.f32(1).f32(2).f32(3);
    c.end();
    c.end();
    c.end();
    c.end();
    EXPECT_TRUE(Parse3ds(c.out.bytes, "lamp.3ds").objects.empty());
}

// Builds a main/editor/object/mesh file whose mesh body comes from fill.
std::vector<std::uint8_t> MeshFile(const std::function<void(ChunkWriter&)>& fill) {
    ChunkWriter c;
    c.begin(0x4D4D);
    c.begin(0x3D3D);
    c.begin(0x4000);
    c.out.cstring("Box");
    c.begin(0x4100);
    // fill must close each chunk it opens. The four end() calls below close the innermost open
    // chunks, so one left open would shift all the lengths.
    fill(c);
    c.end();
    c.end();
    c.end();
    c.end();
    return c.out.bytes;
}

// Writes a well-formed vertex list, vertex i being (3i, 3i + 1, 3i + 2), for cases whose fault
// lies elsewhere.
void Vertices(ChunkWriter& c, int count) {
    c.begin(0x4110);
    c.out.u16(static_cast<unsigned>(count));
    for (int i = 0; i < count * 3; ++i) c.out.f32(static_cast<float>(i));
    c.end();
}

// fill writes the faulty mesh body, and messagePart is the text the error must contain.
struct BadMesh {
    const char* label;
    std::function<void(ChunkWriter&)> fill;
    const char* messagePart;
};

TEST(Mesh3dsReader, RejectsBadMeshData) {
    const BadMesh cases[] = {
        {"vertex count past chunk",
         [](ChunkWriter& c) {
             c.begin(0x4110);
             // Five vertices need 60 bytes, but only the 12 bytes of one follow the count.
             c.out.u16(5).f32(0).f32(0).f32(0);
             c.end();
         },
         "vertex list count 5"},
        {"face uses missing vertex",
         [](ChunkWriter& c) {
             Vertices(c, 3);
             c.begin(0x4120);
             // Index 3 is the first one past three vertices, the smallest value that must fail.
             c.out.u16(1).u16(0).u16(1).u16(3).u16(0);
             c.end();
         },
         "uses vertex 3 of 3"},
        {"face material names missing face",
         [](ChunkWriter& c) {
             Vertices(c, 3);
             c.begin(0x4120);
             c.out.u16(1).u16(0).u16(1).u16(2).u16(0);
             c.begin(0x4130);
             // The list names faces 0 and 1 while the mesh has only face 0, so the second entry is
             // the bad one.
             c.out.cstring("Wood").u16(2).u16(0).u16(1);
             c.end();
             c.end();
         },
         "names face 1 of 1"},
        {"face material count past chunk",
         [](ChunkWriter& c) {
             Vertices(c, 3);
             c.begin(0x4120);
             c.out.u16(1).u16(0).u16(1).u16(2).u16(0);
             c.begin(0x4130);
             // Forty face numbers need 80 bytes and the chunk holds two.
             c.out.cstring("Wood").u16(40).u16(0);
             c.end();
             c.end();
         },
         "count 40"},
        {"face material name without NUL",
         [](ChunkWriter& c) {
             c.begin(0x4120);
             c.out.u16(0);
             c.begin(0x4130);
             // text() adds no terminator, so the search for the end of the name must stop at the
             // end of the chunk.
             c.out.text("Wood");
             c.end();
             c.end();
         },
         "no terminating NUL"},
        {"texture coordinates do not match vertices",
         [](ChunkWriter& c) {
             Vertices(c, 3);
             c.begin(0x4140);
             // The counts must agree, because coordinates belong to vertices by index; two
             // complete pairs still leave the third vertex without one.
             c.out.u16(2).f32(0).f32(0).f32(1).f32(1);
             c.end();
         },
         "2 texture coordinates for 3 vertices"},
        {"short local axes",
         [](ChunkWriter& c) {
             c.begin(0x4160);
             // Full local axes take twelve floats, 48 bytes; this chunk has eight.
             c.out.f32(1).f32(2);
             c.end();
         },
         "local axes"},
        {"empty vertex chunk",
         [](ChunkWriter& c) {
             // With no body there are not even the two bytes of the count to read.
             c.begin(0x4110);
             c.end();
         },
         "no count"},
    };
    for (const BadMesh& c : cases) {
        try {
            Parse3ds(MeshFile(c.fill), "Models/box.3ds");
            ADD_FAILURE() << c.label << ": accepted";
        } catch (const FormatError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("Models/box.3ds"), std::string::npos) << c.label << ": " << message;
            EXPECT_NE(message.find(c.messagePart), std::string::npos) << c.label << ": " << message;
        }
    }
}

TEST(Mesh3dsReader, RejectsBadChunkLengths) {
    auto tooShort = fixtures::Make3ds();
    // The first child starts at byte 6, behind the main header, and its length field is bytes 8 to
    // 11. A length of 3 would not cover the chunk's own six-byte header, so a reader could not
    // advance properly by it.
    tooShort[2 + 6] = 3;  // first child's length low byte; length becomes < 6
    tooShort[3 + 6] = tooShort[4 + 6] = tooShort[5 + 6] = 0;
    EXPECT_THROW(Parse3ds(tooShort, "a.3ds"), FormatError);

    auto pastParent = fixtures::Make3ds();
    // Sets the highest byte of the length, turning 12 into 0x0100000C, far beyond the parent's
    // end.
    pastParent[5 + 6] = 0x01;  // first child claims 16 MB
    EXPECT_THROW(Parse3ds(pastParent, "a.3ds"), FormatError);

    auto notMain = fixtures::Make3ds();
    // Replaces the main id 0x4D4D with 0x3D3D, the id of the chunk that normally sits inside it.
    notMain[0] = 0x3D;
    notMain[1] = 0x3D;
    EXPECT_THROW(Parse3ds(notMain, "a.3ds"), FormatError);
}

TEST(Mesh3dsReader, RejectsEveryTruncation) {
    const auto bytes = fixtures::Make3ds();
    // The main chunk's length reaches to the end of the file, so each shorter prefix, including
    // the empty one, contradicts it or lacks a full header.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_THROW(Parse3ds(std::span<const std::uint8_t>(bytes.data(), length), "cut.3ds"), FormatError) << length;
    }
}

TEST(Mesh3dsReader, MissingFileUsesTheGamesMessage) {
    try {
        Load3ds("Models/none.3ds");
        FAIL() << "no error";
    } catch (const MissingFileError& error) {
        EXPECT_EQ(error.what(), "File not found: \"" + common::ShownPath("Models/none.3ds") + "\"");
    }
}

}  // namespace
}  // namespace scene::formats
