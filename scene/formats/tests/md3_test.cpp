/*
 * Checks the MD3 reader against files from MakeMd3, whose values follow from their indices, so
 * each expected number can be worked out by hand. The damage tests start from a valid file, change
 * a field or cut the end, and expect a FormatError. Tag tables are also read on their own, and
 * loading a missing path must give a fixed message.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.h"
#include "scene/formats/format_error.h"
#include "scene/formats/md3.h"
#include "common/unicode_path.h"

namespace scene::formats {
namespace {

using fixtures::MakeMd3;
using fixtures::Md3Spec;
namespace md3 = fixtures::md3;

// Lends the buffer to a ByteWriter and takes it back, so the patch happens without copying the
// file. The offset must leave room for four bytes, otherwise patchI32 throws.
void PatchI32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
    fixtures::ByteWriter w;
    w.bytes = std::move(bytes);
    w.patchI32(offset, value);
    bytes = std::move(w.bytes);
}

TEST(Md3Reader, ReadsFramesTagsAndSurfaces) {
    const auto file = MakeMd3();
    const Md3Model model = ParseMd3(file.bytes, "lower.md3");
    ASSERT_EQ(model.frames.size(), 2u);
    EXPECT_EQ(model.frames[1].name, "frame1");
    EXPECT_FLOAT_EQ(model.frames[0].radius, 10.0f);
    // The frame's floats count up from 0 with the minimum first, so the maximum bounds are the
    // fourth to sixth values.
    EXPECT_EQ(model.frames[0].maxBounds, glm::vec3(3, 4, 5));

    ASSERT_EQ(model.tagTable.frameCount, 2);
    ASSERT_EQ(model.tagTable.tagCount, 2);
    const Md3Tag* head = model.tagTable.find("tag_head", 1);
    ASSERT_NE(head, nullptr);
    // Frame 1, tag 1: the origin is (f, t, 0.5) and the axes are scaled by f + 1 = 2.
    EXPECT_EQ(head->origin, glm::vec3(1, 1, 0.5f));
    EXPECT_EQ(head->axis[2], glm::vec3(0, 0, 2));

    ASSERT_EQ(model.surfaces.size(), 1u);
    const Md3Surface& surface = model.surfaces[0];
    EXPECT_EQ(surface.name, "surface0");
    ASSERT_EQ(surface.shaders.size(), 1u);
    EXPECT_EQ(surface.shaders[0].name, "skin.tga");
    ASSERT_EQ(surface.triangles.size(), 1u);
    EXPECT_EQ(surface.triangles[0], (std::array<std::uint32_t, 3>{0, 1, 2}));
    ASSERT_EQ(surface.texCoords.size(), 3u);
    EXPECT_EQ(surface.texCoords[2], glm::vec2(0.5f, 0.5f));
    // Three vertices for each of two frames, kept in a single list.
    ASSERT_EQ(surface.vertices.size(), 6u);
    // Stored in 1/64 units: vertex 2 of frame 1 is (3, 4, -2).
    EXPECT_EQ(surface.vertex(1, 2).position, glm::vec3(3, 4, -2));
    EXPECT_EQ(surface.vertex(0, 0).normal, DecodeMd3Normal(0x0040));
}

// The name is padded and in mixed case in the file, and the lookups vary both as well. An unknown
// name or a frame outside 0 to 1 gives null instead of an error.
TEST(Md3Reader, TagLookupTrimsAndIgnoresCase) {
    const Md3Model model = ParseMd3(MakeMd3({.tagNames = {"  Tag_Torso ", "tag_head"}}).bytes, "lower.md3");
    const Md3TagTable& tags = model.tagTable;
    ASSERT_NE(tags.find("TAG_TORSO", 0), nullptr);
    EXPECT_EQ(tags.find(" tag_torso", 1)->origin, glm::vec3(1, 0, 0.5f));
    EXPECT_EQ(tags.find("tag_weapon", 0), nullptr);
    EXPECT_EQ(tags.find("tag_head", 2), nullptr);
    EXPECT_EQ(tags.find("tag_head", -1), nullptr);
}

struct NormalCase {
    std::uint16_t packed;
    glm::vec3 expected;
};

TEST(Md3Reader, DecodesNormalsFromLatitudeAndLongitude) {
    // lat is the high byte, lng the low byte, both in steps of 2π/255.
    const NormalCase cases[] = {
        {0x0000, {0, 0, 1}}, {0x0080, {0, 0, -1}}, {0x0040, {1, 0, 0}},
        {0x4040, {0, 1, 0}}, {0x8040, {-1, 0, 0}}, {0xC040, {0, -1, 0}},
    };
    for (const NormalCase& c : cases) {
        const glm::vec3 n = DecodeMd3Normal(c.packed);
        // A quarter turn is 63.75 steps of 2π/255, so no byte hits it exactly. 0xC0 gives about
        // 271 degrees, which leaves roughly 0.019 where 0 is expected; the margin allows for that.
        EXPECT_NEAR(n.x, c.expected.x, 0.03f) << std::hex << c.packed;
        EXPECT_NEAR(n.y, c.expected.y, 0.03f) << std::hex << c.packed;
        EXPECT_NEAR(n.z, c.expected.z, 0.03f) << std::hex << c.packed;
    }
    // A step of 257 raises both bytes together, 0x0000, 0x0101 up to 0xFFFF, giving 256 samples.
    // The counter is wider than 16 bits, so it can pass 0xFFFF and end the loop.
    for (unsigned packed = 0; packed <= 0xFFFF; packed += 257) {
        const glm::vec3 n = DecodeMd3Normal(static_cast<std::uint16_t>(packed));
        EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0f, 1e-5f);
    }
}

// One damaged 32-bit field and a piece of text the resulting message must contain.
struct DamageCase {
    const char* label;
    std::size_t offset;  // relative to the file or, if inSurface, the first surface
    bool inSurface;
    std::int32_t value;
    const char* messagePart;
};

TEST(Md3Reader, RejectsDamagedCountsAndOffsets) {
    // The values also probe arithmetic limits. Two frames of 0x7FFFFFFF tags do not fit in a
    // signed 32-bit count, nor do 0x10000000 triangles of 12 bytes each, and 0x7FFFFFF0 overflows
    // once the surface start is added. Such sums must still end in the expected message rather
    // than wrap into a valid range.
    const DamageCase cases[] = {
        {"negative frames", md3::kFrameCount, false, -1, "negative"},
        {"no frames", md3::kFrameCount, false, 0, "no frames"},
        {"negative tags", md3::kTagCount, false, -5, "negative"},
        {"frames past end", md3::kFrameCount, false, 1000, "frames"},
        {"huge frame and tag product", md3::kTagCount, false, 0x7FFFFFFF, "tags"},
        {"tags offset past end", md3::kTagsOffset, false, 1 << 20, "tags"},
        {"frames offset negative", md3::kFramesOffset, false, -8, "negative"},
        {"surface offset past end", md3::kSurfacesOffset, false, 1 << 24, "surface 0"},
        {"second surface missing", md3::kSurfaceCount, false, 2, "surface 1"},
        {"surface frames differ", md3::kSurfFrameCount, true, 1, "frames but the model has"},
        {"negative vertices", md3::kSurfVertexCount, true, -3, "negative"},
        {"vertices past end", md3::kSurfVertexCount, true, 100000, "surface 0"},
        {"triangles past end", md3::kSurfTriangleCount, true, 0x10000000, "triangles"},
        {"triangle offset negative", md3::kSurfTrianglesOffset, true, -100000, "triangles"},
        {"shaders offset past end", md3::kSurfShadersOffset, true, 0x7FFFFFF0, "shaders"},
        {"vertex offset past end", md3::kSurfVerticesOffset, true, 0x7FFFFFF0, "vertices"},
        {"end offset zero", md3::kSurfEndOffset, true, 0, "end offset"},
        {"end offset past file", md3::kSurfEndOffset, true, 1 << 30, "ends past"},
    };
    for (const DamageCase& c : cases) {
        // Each case gets a fresh file, so a single field is wrong at a time and the message can be
        // tied to it.
        auto file = MakeMd3();
        PatchI32(file.bytes, c.offset + (c.inSurface ? file.surfaceStart : 0), c.value);
        try {
            ParseMd3(file.bytes, "models/bad.md3");
            ADD_FAILURE() << c.label << ": accepted";
        } catch (const FormatError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("models/bad.md3"), std::string::npos) << c.label << ": " << message;
            EXPECT_NE(message.find(c.messagePart), std::string::npos) << c.label << ": " << message;
        }
    }
}

TEST(Md3Reader, RejectsTriangleIndicesOutsideTheVertices) {
    // With three vertices, 3 is the first invalid index. -1 turns into a huge number when read as
    // unsigned, and 0x7FFFFFFF is the largest signed value. The first triangle stays valid, so the
    // check has to reach the second.
    for (const std::int32_t bad : {3, -1, 0x7FFFFFFF}) {
        const auto file = MakeMd3({.triangles = {{0, 1, 2}, {2, bad, 0}}});
        EXPECT_THROW(ParseMd3(file.bytes, "bad.md3"), FormatError) << bad;
    }
}

TEST(Md3Reader, RejectsEveryTruncation) {
    // A small file of 496 bytes keeps the loop short, as it parses once per length. Both indices
    // of the triangle {0, 1, 1} fit the two vertices.
    const auto file = MakeMd3({.frames = 1, .tagNames = {"tag_flash"}, .vertices = 2, .triangles = {{0, 1, 1}}});
    for (std::size_t length = 0; length < file.bytes.size(); ++length) {
        const std::span<const std::uint8_t> part(file.bytes.data(), length);
        EXPECT_THROW(ParseMd3(part, "cut.md3"), FormatError) << length;
    }
    // Shows that the full file is valid, so the failures above come from the cut alone.
    EXPECT_NO_THROW(ParseMd3(file.bytes, "whole.md3"));
}

TEST(Md3Reader, RejectsWrongIdentifier) {
    auto file = MakeMd3();
    // Changes the file identifier to IDP2; further down, the surface's own identifier is damaged
    // separately, since each is checked.
    file.bytes[3] = '2';
    EXPECT_THROW(ParseMd3(file.bytes, "x.md3"), FormatError);
    auto surfaceIdent = MakeMd3();
    surfaceIdent.bytes[surfaceIdent.surfaceStart] = 'X';
    EXPECT_THROW(ParseMd3(surfaceIdent.bytes, "x.md3"), FormatError);
}

TEST(Md3TagReader, ReadsTagsWithoutTouchingSurfaces) {
    auto file = MakeMd3();
    // The tag reader must not follow the surface count, while the full reader must fail on the
    // same bytes.
    PatchI32(file.bytes, md3::kSurfaceCount, 50);  // surfaces would be broken
    const Md3TagTable table = ParseMd3Tags(file.bytes, "upper.md3");
    // Two tags in each of two frames.
    EXPECT_EQ(table.tags.size(), 4u);
    ASSERT_NE(table.find("tag_torso", 1), nullptr);
    EXPECT_THROW(ParseMd3(file.bytes, "upper.md3"), FormatError);
}

TEST(Md3Files, MissingFilesUseTheGamesMessage) {
    try {
        LoadMd3("nowhere/lower.md3");
        // FAIL returns from the test without throwing, so the handler below sees only the loader's
        // own error.
        FAIL() << "no error";
    } catch (const MissingFileError& error) {
        EXPECT_EQ(error.what(), "File not found: \"" + common::ShownPath("nowhere/lower.md3") + "\"");
    }
    try {
        LoadMd3Tags("nowhere/upper.md3");
        FAIL() << "no error";
    } catch (const MissingFileError& error) {
        EXPECT_EQ(error.what(), "File not found: \"" + common::ShownPath("nowhere/upper.md3") + "\"");
    }
}

}  // namespace
}  // namespace scene::formats
