// Entity text: block layout, the game's scan, and the writer's guard against
// a "{" LF pair before the first block.
#include <gtest/gtest.h>

#include <sstream>

#include "obspEntityText.h"
#include "obspWriter.h"
#include "obsp_test_maps.h"

namespace krellshot {
namespace {

std::string LightBlock() {
    return FormatEntityBlock({{"classname", "light"}, {"origin", FormatEntityOrigin(10, 20, 30)}, {"light", "300"}});
}

TEST(OBSPEntities, BlockLayout) {
    EXPECT_EQ(LightBlock(), "{\n\"classname\" \"light\"\n\"origin\" \"10 20 30\"\n\"light\" \"300\"\n}\n");
    EXPECT_EQ(FormatEntityOrigin(-1.5, 0, 2048), "-1.5 0 2048");
}

TEST(OBSPEntities, ScanFindsAnUnbrokenRun) {
    const std::string bot = FormatEntityBlock({{"classname", "bot_pos"}, {"origin", "1 2 3"}, {"botmodel", "grunt"}});
    const std::string text = std::string("\x01\x02{x{", 5) + LightBlock() + bot + "\n" + LightBlock();
    const auto blocks = ScanEntityBlocks(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    ASSERT_EQ(blocks.size(), 2u);  // the blank line ends the run
    EXPECT_EQ(blocks[0], LightBlock().substr(0, LightBlock().size() - 2));
    EXPECT_EQ(EntityBlockClassName(blocks[1]), "bot_pos");
    const auto lines = EntityBlockLines(blocks[1]);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].key, "botmodel");
    EXPECT_EQ(lines[2].value, "grunt");
}

TEST(OBSPEntities, UnclosedBlockIsNoBlock) {
    const std::string text = "{\n\"classname\" \"light\"\n";
    EXPECT_TRUE(ScanEntityBlocks(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()).empty());
}

TEST(OBSPEntities, WriterKeepsTheHeaderFreeOfBlockOpeners) {
    // An entity lump of 0x0A7B bytes would put the bytes "{" LF into slot 0's
    // length field; the writer must notice and lengthen the lump.
    std::string text;
    std::size_t lightCount = 0;
    for (; text.size() + LightBlock().size() + 64 <= 0x0A7A; ++lightCount) text += LightBlock();
    const std::string prefix = "{\n\"classname\" \"info\"\n\"note\" \"";
    const std::string suffix = "\"\n}\n";
    text += prefix + std::string(0x0A7A - text.size() - prefix.size() - suffix.size(), 'y') + suffix;
    ASSERT_EQ(text.size() + 1, 0x0A7Bu);
    const TOBSPWriteResult written = WriteOBSPMap(testing::MakeSampleMap(), text);
    ASSERT_TRUE(written.error.empty()) << written.error;
    EXPECT_EQ(FindFirstBlockOpener(written.bytes, written.bytes.size()), written.entityOffset);
    EXPECT_EQ(ScanEntityBlocks(written.bytes.data(), written.bytes.size()).size(), lightCount + 1);
    TOBSPMap map;
    std::istringstream stream(std::string(written.bytes.begin(), written.bytes.end()));
    EXPECT_TRUE(map.LoadFromStream(stream)) << map.LastError();
    EXPECT_EQ(map.FaceCount(), 3);
}

}  // namespace
}  // namespace krellshot
