// The map container: header checks, lump reading, bounds and accessors.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "obspMapLoader.h"
#include "obsp_test_maps.h"

namespace krellshot {
namespace {

using testing::EncodeMap;
using testing::MakeSampleMap;
using testing::SetSlot;
using testing::ToString;

// Puts content at the end of the file and points the slot at it.
void AppendLump(std::vector<std::uint8_t>& bytes, int slot, const std::string& content) {
    // The slot must be set before the insert, because the offset it stores is the file's size at
    // that moment, which is the index of the first new byte. The bytes the slot named before stay
    // where they are, so the offsets in the other slots remain right.
    SetSlot(bytes, slot, static_cast<std::int32_t>(bytes.size()), static_cast<std::int32_t>(content.size()));
    bytes.insert(bytes.end(), content.begin(), content.end());
}

bool Load(TOBSPMap& map, const std::vector<std::uint8_t>& bytes) {
    std::istringstream stream(ToString(bytes));
    return map.LoadFromStream(stream);
}

struct HeaderCase {
    const char* name;
    std::uint8_t magic[4];
    std::int32_t version;
    bool accepted;
};

TEST(OBSPContainer, HeaderChecks) {
    const HeaderCase cases[] = {
        {"right magic, version 1", {'O', 'B', 'S', 'P'}, 1, true},
        {"version 2", {'O', 'B', 'S', 'P'}, 2, false},
        {"reversed magic", {'P', 'S', 'B', 'O'}, 1, false},
        {"wrong magic", {'I', 'B', 'S', 'P'}, 1, false},
    };
    for (const auto& c : cases) {
        auto bytes = EncodeMap(MakeSampleMap());
        std::copy(c.magic, c.magic + 4, bytes.begin());
        // Stores the version low byte first in bytes 4 to 7, so version 2 becomes 2, 0, 0, 0
        // whatever the byte order of the machine running the test.
        for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<std::uint8_t>(c.version >> (8 * i));
        TOBSPMap map;
        // A marker set before the load: if a refused header had already cleared or partly filled
        // the map, this list would differ afterwards.
        map.TextureNames = {"kept"};
        EXPECT_EQ(Load(map, bytes), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_TRUE(map.LastFailureWasHeader()) << c.name;
            EXPECT_EQ(map.TextureNames, std::vector<std::string>{"kept"})
                << c.name << ": a refused map changes nothing";
        }
    }
}

TEST(OBSPContainer, ShortHeaderIsRefused) {
    auto bytes = EncodeMap(MakeSampleMap());
    // The cut leaves the magic and the version whole, so the refusal can only come from the
    // length, and it still has to count as a header failure.
    bytes.resize(159);
    TOBSPMap map;
    EXPECT_FALSE(Load(map, bytes));
    EXPECT_TRUE(map.LastFailureWasHeader());
}

TEST(OBSPContainer, ReadsEveryRecordBack) {
    TOBSPMap original = MakeSampleMap();
    original.Nodes[0].unread[5] = 0xAB;  // bytes the game ignores survive too
    original.Slot6Values = {1, 2, 3};
    original.Slot9Records.resize(2);
    original.Slot9Records[1].bytes[15] = 9;
    TOBSPMap map;
    ASSERT_TRUE(Load(map, EncodeMap(original))) << map.LastError();
    EXPECT_EQ(map.TextureNames, original.TextureNames);
    EXPECT_EQ(map.NodeCount(), 1);
    EXPECT_EQ(map.NodeAt(0).unread[5], 0xAB);
    EXPECT_EQ(map.NodeAt(0).negativeChild, -2);
    EXPECT_EQ(map.LeafAt(1).firstFace, 2);
    EXPECT_EQ(map.FaceCount(), 3);
    EXPECT_EQ(map.FaceAt(1).type, faceTypeColouredPolygon);
    EXPECT_EQ(map.FaceAt(2).firstVertex, 8);
    // Elements count from their face's first vertex, not from the start of the vertex table. A
    // square's six are 0 1 2 0 2 3, so index 5 holds 3.
    EXPECT_EQ(map.ElementAt(5), 3u);
    EXPECT_EQ(map.VertexCount(), 12);
    EXPECT_FLOAT_EQ(map.VertexAt(9).position[2], 1.0f);
    EXPECT_EQ(map.Slot6Values, original.Slot6Values);
    EXPECT_EQ(map.Slot9Records[1].bytes[15], 9);
    EXPECT_EQ(map.LightmapCount, 1);
    EXPECT_EQ(map.LightmapPixels(0)[10], static_cast<std::uint8_t>(70));
}

TEST(OBSPContainer, TextureNamesSplitAtNul) {
    auto bytes = EncodeMap(MakeSampleMap());
    // The explicit length 4 keeps both NULs in the string. A name ends at its NUL, so "a" and an
    // empty name come out, while "b" has no NUL after it and is dropped.
    AppendLump(bytes, slotTextureNames, std::string("a\0\0b", 4));
    TOBSPMap map;
    ASSERT_TRUE(Load(map, bytes)) << map.LastError();
    EXPECT_EQ(map.TextureNames, (std::vector<std::string>{"a", ""}));
}

TEST(OBSPContainer, WholeRecordsOnly) {
    auto bytes = EncodeMap(MakeSampleMap());
    // Five bytes beyond two whole lightmaps: the count rounds down to 2, but LightmapData keeps
    // the tail, so its size must not be used to derive the count without dividing.
    AppendLump(bytes, slotLightmaps, std::string(kLightmapBytes * 2 + 5, '\x10'));
    // The faces are filled with 0x01, which gives indices such as 0x01010101. Loading still
    // succeeds, because index values are checked when the mesh is built and not here.
    AppendLump(bytes, slotFaces, std::string(200, '\x01'));
    TOBSPMap map;
    ASSERT_TRUE(Load(map, bytes)) << map.LastError();
    EXPECT_EQ(map.LightmapCount, 2);
    EXPECT_EQ(map.LightmapData.size(), kLightmapBytes * 2 + 5);
    EXPECT_EQ(map.FaceCount(), 2);
}

TEST(OBSPContainer, OffsetsCountFromTheHeader) {
    const auto bytes = EncodeMap(MakeSampleMap());
    const std::string embedded = std::string(1000, '\x7f') + ToString(bytes);
    std::istringstream stream(embedded);
    // The header is expected at the stream's current position, so lump offsets are relative to
    // 1000 here. Seeking to them from the stream's start would land in the 0x7f filler.
    stream.seekg(1000);
    TOBSPMap map;
    ASSERT_TRUE(map.LoadFromStream(stream)) << map.LastError();
    EXPECT_EQ(map.TextureName(1), "textures/base/wall");
    EXPECT_EQ(map.FaceAt(2).firstElement, 12);
    EXPECT_EQ(map.LightmapCount, 1);
}

TEST(OBSPContainer, LumpsOutsideTheStreamAreRejected) {
    struct Case {
        const char* name;
        int slot;
        std::int64_t offsetFromEnd;  // the lump's offset relative to the map's end
        std::int32_t length;
    };
    const Case cases[] = {
        {"faces one byte past the end", slotFaces, -96, 97},
        {"vertices starting past the end", slotVertices, 10, 68},
        {"lightmaps far too long", slotLightmaps, -100, 0x7fffffff},
        {"negative length", slotPlanes, -32, -16},
        {"negative offset", slotNodes, -0x7fffffffLL, 36},
    };
    for (const auto& c : cases) {
        auto bytes = EncodeMap(MakeSampleMap());
        // The sum is made in 64 bits and narrowed afterwards. In the lightmap case the offset is
        // the size less 100, and adding the length 0x7fffffff to it no longer fits 32 bits, so the
        // loader's bounds check has to survive that sum.
        const std::int64_t offset = std::int64_t(bytes.size()) + c.offsetFromEnd;
        SetSlot(bytes, c.slot, static_cast<std::int32_t>(offset), c.length);
        TOBSPMap map;
        map.TextureNames = {"kept"};
        EXPECT_FALSE(Load(map, bytes)) << c.name;
        // A bad lump is told apart from a bad header, and the message must name the slot at fault.
        EXPECT_FALSE(map.LastFailureWasHeader()) << c.name;
        EXPECT_NE(map.LastError().find(OBSPSlotName(c.slot)), std::string::npos) << c.name << ": " << map.LastError();
        EXPECT_EQ(map.TextureNames, std::vector<std::string>{"kept"}) << c.name;
    }
}

// Each upper index tested equals the sample's record count, the first one past the end: three
// faces of six elements make 18, so 17 is the last good element.
TEST(OBSPContainer, AccessorsRefuseBadIndices) {
    TOBSPMap map;
    ASSERT_TRUE(Load(map, EncodeMap(MakeSampleMap())));
    EXPECT_THROW(map.TextureName(2), std::out_of_range);
    EXPECT_THROW(map.TextureName(-1), std::out_of_range);
    EXPECT_THROW(map.PlaneAt(1), std::out_of_range);
    EXPECT_THROW(map.NodeAt(1), std::out_of_range);
    EXPECT_THROW(map.LeafAt(2), std::out_of_range);
    EXPECT_THROW(map.FaceAt(3), std::out_of_range);
    EXPECT_THROW(map.ElementAt(18), std::out_of_range);
    EXPECT_THROW(map.VertexAt(12), std::out_of_range);
    EXPECT_THROW(map.LightmapPixels(1), std::out_of_range);
    EXPECT_NO_THROW(map.ElementAt(17));
}

TEST(OBSPContainer, ClearLeavesAnEmptyMapWith256Lightmaps) {
    TOBSPMap map = MakeSampleMap();
    // Clear has to restore the size as well as empty the lists, or a width from an earlier map
    // would carry over into the next one.
    map.LightmapWidth = 3;
    map.Clear();
    EXPECT_EQ(map.TextureCount(), 0);
    EXPECT_EQ(map.FaceCount(), 0);
    EXPECT_EQ(map.LightmapCount, 0);
    EXPECT_EQ(map.LightmapWidth, 256);
    EXPECT_EQ(map.LightmapHeight, 256);
}

}  // namespace
}  // namespace krellshot
