/*
 * Writes a small two-frame model as MD3 and reads the bytes back at computed offsets to check the
 * header, frames, tags, surfaces and packed normals. The tests share one sample model, and their
 * expected numbers come straight from its values, so changing the sample means reworking them.
 * Models that contradict themselves must be rejected with a SourceError, whereas overlong names
 * are shortened.
 */
#include "modelkit/md3_writer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/byte_reader.h"

using namespace modelkit;

namespace {

// Two frames, two tags, two surfaces of different sizes: enough to catch an
// offset computed from the wrong count.
Md3Model SampleModel() {
    Md3Model model;
    model.name = "sample";
    model.frameNames = {"idle01", "idle02"};
    for (int f = 0; f < 2; ++f) {
        // This tag leaves its axes at their defaults, and its x is 1 + f, so the two frames can be
        // told apart.
        Md3Tag a{"tag_torso", {1.0f + f, 2, 3}, {}};
        // The axes are not the identity, so a writer that dropped or transposed them would be
        // caught. Here z is 6 + f, giving 7 in frame 1.
        Md3Tag b{"tag_weapon", {4, 5, 6.0f + f}, {Vec3{0, 0, 1}, Vec3{0, 1, 0}, Vec3{-1, 0, 0}}};
        model.tags.push_back({a, b});
    }
    Md3Surface first;
    first.name = "body";
    first.shaders = {"skin_a", "skin_b"};
    first.triangles = {{0, 1, 2}};
    first.texCoords = {{0, 0}, {1, 0}, {0, 1}};
    // Frame 1 differs from frame 0 and reaches z = -2, the lowest point of that frame over both
    // surfaces.
    first.positions = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1.5f, 0, 1}, {0, 1, -2}}};
    first.normals = {{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
    model.surfaces.push_back(first);
    Md3Surface second;
    second.name = "visor";
    second.shaders = {"visor"};
    second.triangles = {{0, 1, 2}, {0, 2, 3}};
    second.texCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int f = 0; f < 2; ++f) {
        // The last corner rises to z = 10 + f, so in frame 1 this surface supplies the upper bound
        // of 11.
        second.positions.push_back({{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 10.0f + f}});
        second.normals.push_back(std::vector<Vec3>(4, Vec3{0, -1, 0}));
    }
    model.surfaces.push_back(second);
    return model;
}

struct Md3Header {
    std::string ident;
    int version, frames, tags, surfaces, skins, ofsFrames, ofsTags, ofsSurfaces, ofsEnd;
};

// Expects the reader at the start of the file and leaves it just behind the header, at byte 108: 4
// + 4 + 68 skipped bytes + 8 integers of 4 bytes.
Md3Header ReadHeader(common::ByteReader& in) {
    Md3Header h{};
    h.ident = in.fixedString(4);
    h.version = in.i32le();
    in.skip(64 + 4);
    h.frames = in.i32le();
    h.tags = in.i32le();
    h.surfaces = in.i32le();
    h.skins = in.i32le();
    h.ofsFrames = in.i32le();
    h.ofsTags = in.i32le();
    h.ofsSurfaces = in.i32le();
    h.ofsEnd = in.i32le();
    return h;
}

}  // namespace

TEST(Md3Writer, HeaderCountsAndOffsetsMatchTheLayout) {
    const auto bytes = WriteMd3(SampleModel());
    common::ByteReader in(bytes);
    const Md3Header h = ReadHeader(in);
    EXPECT_EQ(in.position(), 108u);
    EXPECT_EQ(h.ident, "IDP3");
    EXPECT_EQ(h.version, 15);
    EXPECT_EQ(h.frames, 2);
    EXPECT_EQ(h.tags, 2);
    EXPECT_EQ(h.surfaces, 2);
    EXPECT_EQ(h.ofsFrames, 108);
    // A frame record takes 56 bytes: six floats of bounds, three of origin, one radius and a
    // 16-byte name.
    EXPECT_EQ(h.ofsTags, 108 + 2 * 56);
    // A tag record takes 112 bytes: a 64-byte name, three floats of origin and nine of axes. Tags
    // are repeated for each frame, hence 2 * 2 records, and the surfaces start at 108 + 112 + 448
    // = 668.
    EXPECT_EQ(h.ofsSurfaces, 108 + 2 * 56 + 2 * 2 * 112);
    // Surfaces: header + shaders + triangles + st + frames*verts*8.
    const int first = 108 + 2 * 68 + 1 * 12 + 3 * 8 + 2 * 3 * 8;
    // The sizes come to 328 for the first surface and 296 for the second, so the file ends at 668
    // + 328 + 296 = 1292.
    const int second = 108 + 1 * 68 + 2 * 12 + 4 * 8 + 2 * 4 * 8;
    EXPECT_EQ(h.ofsEnd, h.ofsSurfaces + first + second);
    EXPECT_EQ(static_cast<std::size_t>(h.ofsEnd), bytes.size());
}

TEST(Md3Writer, FramesCarryBoundsRadiusAndName) {
    const auto bytes = WriteMd3(SampleModel());
    common::ByteReader in(bytes);
    in.seek(108 + 56);  // second frame
    const float minX = in.f32le(), minY = in.f32le(), minZ = in.f32le();
    const float maxX = in.f32le(), maxY = in.f32le(), maxZ = in.f32le();
    in.skip(12);
    const float radius = in.f32le();
    // The bounds must span all surfaces of the frame: x and y come from the visor, the lowest z
    // from the body and the highest from the visor.
    EXPECT_FLOAT_EQ(minX, -3);
    EXPECT_FLOAT_EQ(minY, -3);
    EXPECT_FLOAT_EQ(minZ, -2);
    EXPECT_FLOAT_EQ(maxX, 3);
    EXPECT_FLOAT_EQ(maxY, 3);
    EXPECT_FLOAT_EQ(maxZ, 11);
    // The farthest vertex is the visor corner (-3, 3, 11), whose distance from the model origin is
    // sqrt(139), about 11.79.
    EXPECT_NEAR(radius, std::sqrt(9.0f + 9.0f + 121.0f), 1e-4);
    EXPECT_EQ(in.fixedString(16), "idle02");
}

TEST(Md3Writer, TagsAreStoredFrameAfterFrame) {
    const auto bytes = WriteMd3(SampleModel());
    common::ByteReader in(bytes);
    const Md3Header h = ReadHeader(in);
    // Record order: frame 1 tag 1 (tag_weapon) is record 3.
    in.seek(h.ofsTags + 3 * 112);
    EXPECT_EQ(in.fixedString(64), "tag_weapon");
    EXPECT_FLOAT_EQ(in.f32le(), 4);
    EXPECT_FLOAT_EQ(in.f32le(), 5);
    EXPECT_FLOAT_EQ(in.f32le(), 7);
    const float axis[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    for (const float expected : axis) EXPECT_FLOAT_EQ(in.f32le(), expected);
    // Record 2 is frame 1, tag 0, whose x is 1 + 1 = 2.
    in.seek(h.ofsTags + 2 * 112);
    EXPECT_EQ(in.fixedString(64), "tag_torso");
    EXPECT_FLOAT_EQ(in.f32le(), 2);
}

TEST(Md3Writer, SurfacesChainAndHoldQuantisedVertices) {
    const auto bytes = WriteMd3(SampleModel());
    common::ByteReader in(bytes);
    const Md3Header h = ReadHeader(in);
    std::size_t start = h.ofsSurfaces;
    const char* names[2] = {"body", "visor"};
    const int verts[2] = {3, 4};
    const int triangles[2] = {1, 2};
    for (int s = 0; s < 2; ++s) {
        in.seek(start);
        EXPECT_EQ(in.fixedString(4), "IDP3");
        EXPECT_EQ(in.fixedString(64), names[s]);
        in.skip(4);
        EXPECT_EQ(in.i32le(), 2);  // frames
        const int shaders = in.i32le();
        EXPECT_EQ(in.i32le(), verts[s]);
        EXPECT_EQ(in.i32le(), triangles[s]);
        // The header lists the triangle offset before the shader offset, although the shaders come
        // first in the data, so the reading order here must stay as it is.
        const int ofsTriangles = in.i32le(), ofsShaders = in.i32le(), ofsSt = in.i32le(), ofsXyz = in.i32le(),
                  ofsEnd = in.i32le();
        EXPECT_EQ(ofsShaders, 108);
        // A shader entry is a 64-byte name and a 4-byte index.
        EXPECT_EQ(ofsTriangles, 108 + shaders * 68);
        EXPECT_EQ(ofsSt, ofsTriangles + triangles[s] * 12);
        EXPECT_EQ(ofsXyz, ofsSt + verts[s] * 8);
        // Each vertex takes 8 bytes per frame: three 16-bit coordinates and a 16-bit packed
        // normal.
        EXPECT_EQ(ofsEnd, ofsXyz + 2 * verts[s] * 8);
        if (s == 0) {
            in.seek(start + ofsShaders + 68);
            EXPECT_EQ(in.fixedString(64), "skin_b");
            EXPECT_EQ(in.i32le(), 1);
            // Frame 1, vertex 1 = (1.5, 0, 1) in 1/64 units.
            in.seek(start + ofsXyz + (1 * verts[s] + 1) * 8);
            // 1.5 * 64 = 96 and 1 * 64 = 64.
            EXPECT_EQ(in.i16le(), 96);
            EXPECT_EQ(in.i16le(), 0);
            EXPECT_EQ(in.i16le(), 64);
            const Vec3 n = DecodeMd3Normal(in.u16le());
            EXPECT_NEAR(n.y, 1.0f, 0.01f);
        }
        // Offsets inside a surface count from its own start, so its end offset leads to the next
        // surface: 668, then 996, then 1292, the end of the file.
        start += ofsEnd;
    }
    EXPECT_EQ(start, bytes.size());
    EXPECT_TRUE(in.ok());
}

TEST(Md3Writer, NormalsSurviveThePacking) {
    const Vec3 cases[] = {{0, 0, 1},
                          {0, 0, -1},
                          {1, 0, 0},
                          {-1, 0, 0},
                          {0, 1, 0},
                          {0, -1, 0},
                          {1, 1, 1},
                          {-0.3f, 0.8f, -0.5f},
                          {0.05f, -0.99f, 0.1f}};
    for (const Vec3 c : cases) {
        // Some cases are not unit length, such as (1, 1, 1), so the comparison uses the normalised
        // vector. A dot product above 0.998 allows an angle of about 0.063 rad.
        const Vec3 expected = Normalize(c);
        const Vec3 back = DecodeMd3Normal(EncodeMd3Normal(c));
        // One step of 2*pi/255 in each angle is about 0.025 rad.
        EXPECT_GT(Dot(expected, back), 0.998f) << c.x << " " << c.y << " " << c.z;
    }
}

TEST(Md3Writer, RejectsInconsistentModels) {
    struct Case {
        const char* what;
        void (*spoil)(Md3Model&);
    };
    // Each entry breaks one rule of a valid model. Index 3 is one past the last of three vertices,
    // and x = 600 would need 600 * 64 = 38400, beyond the 32767 of a signed 16-bit coordinate.
    const Case cases[] = {
        {"index past the vertices", [](Md3Model& m) { m.surfaces[0].triangles[0][2] = 3; }},
        {"negative index", [](Md3Model& m) { m.surfaces[1].triangles[1][0] = -1; }},
        {"missing frame of positions", [](Md3Model& m) { m.surfaces[0].positions.pop_back(); }},
        {"short normal frame", [](Md3Model& m) { m.surfaces[1].normals[1].pop_back(); }},
        {"tag frames", [](Md3Model& m) { m.tags.pop_back(); }},
        {"tag renamed", [](Md3Model& m) { m.tags[1][0].name = "tag_head"; }},
        {"no frames",
         [](Md3Model& m) {
             // The tags are cleared as well, so that a mismatch between tags and frames cannot be
             // the reason for the throw.
             m.frameNames.clear();
             m.tags.clear();
         }},
        {"coordinate too large", [](Md3Model& m) { m.surfaces[0].positions[0][0].x = 600; }},
    };
    for (const auto& c : cases) {
        // A fresh sample for each case keeps one defect from hiding another.
        Md3Model model = SampleModel();
        c.spoil(model);
        EXPECT_THROW(WriteMd3(model), common::SourceError) << c.what;
    }
}

TEST(Md3Writer, LongNamesAreCutAndStayTerminated) {
    Md3Model model = SampleModel();
    model.frameNames[0] = std::string(40, 'f');
    const auto bytes = WriteMd3(model);
    // The name starts 40 bytes into the frame record, after ten floats. Of its 16 bytes, 15 hold
    // text and the last stays zero.
    EXPECT_EQ(bytes[108 + 40 + 15], 0);
    EXPECT_EQ(bytes[108 + 40 + 14], 'f');
}
