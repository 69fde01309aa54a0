// Entity text: block layout, the scan the game and the tools share, class
// names, and the writer's guard against a "{" LF pair before the first block.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "obspEntityText.h"
#include "obspWriter.h"
#include "obsp_test_maps.h"

namespace krellshot {
namespace {

// The classname pair comes first on purpose: EntityBlockClassName takes the first line's value,
// and the layout keeps the pairs in the order given.
std::string LightBlock() {
    return FormatEntityBlock({{"classname", "light"}, {"origin", FormatEntityOrigin(10, 20, 30)}, {"light", "300"}});
}

TEST(OBSPEntities, BlockLayout) {
    EXPECT_EQ(LightBlock(), "{\n\"classname\" \"light\"\n\"origin\" \"10 20 30\"\n\"light\" \"300\"\n}\n");
    EXPECT_EQ(FormatEntityOrigin(-1.5, 0, 2048), "-1.5 0 2048");
}

TEST(OBSPEntities, ScanFindsAnUnbrokenRun) {
    const std::string bot = FormatEntityBlock({{"classname", "bot_pos"}, {"origin", "1 2 3"}, {"botmodel", "grunt"}});
    // The five leading bytes contain "{" twice, but neither is followed by LF, so neither opens a
    // block. The explicit length states how many bytes are taken.
    const std::string text = std::string("\x01\x02{x{", 5) + LightBlock() + bot + "\n" + LightBlock();
    const auto blocks = ScanEntityBlocks(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    ASSERT_EQ(blocks.size(), 2u);  // the blank line ends the run
    // A scanned block keeps its opening "{" LF and the LF of its last pair, but loses the closing
    // "}" LF, hence the two characters cut off.
    EXPECT_EQ(blocks[0], LightBlock().substr(0, LightBlock().size() - 2));
    EXPECT_EQ(EntityBlockClassName(blocks[1]), "bot_pos");
    const auto lines = EntityBlockLines(blocks[1]);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].key, "botmodel");
    EXPECT_EQ(lines[2].value, "grunt");
}

// The scan takes raw bytes and a length, not text, so that it can also run over a whole map file,
// as the writer test below does.
std::vector<std::string> Scan(const std::string& text) {
    return ScanEntityBlocks(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(OBSPEntities, ScanLayoutRules) {
    const std::string light = LightBlock();
    const std::string bot = "{\n\"classname\" \"bot_pos\"\n\"origin\" \"-5 0 2.5\"\n\"model_01\" \"grunt\"\n}\n";
    // A block needs "{" LF to open and "}" LF to close. With CR LF ends the brace is followed by
    // CR, so nothing opens; an unclosed block is dropped without losing the good ones before it.
    const struct {
        const char* name;
        std::string text;
        std::size_t blocks;
    } cases[] = {
        {"two blocks in a row", light + bot, 2},
        {"leading bytes before the first block", "IBSP junk" + light + bot, 2},
        {"a blank line between blocks ends the list", light + "\n" + bot, 1},
        {"CR LF line ends: no block", "{\r\n\"classname\" \"light\"\r\n}\r\n", 0},
        {"opened and never closed", "{\n\"classname\" \"light\"\n\"origin\" \"1 2 3\"\n", 0},
        {"closing brace not followed by LF", "{\n\"classname\" \"light\"\n}x", 0},
        {"closed at the very end without LF", "{\n\"classname\" \"light\"\n}", 0},
        {"empty text", "", 0},
        {"open pair in the last two bytes is not examined", "ab{\n", 0},
        {"second block unclosed after a good one", light + "{\n\"classname\" \"bot_pos\"\n", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Scan(c.text).size(), c.blocks) << c.name;
}

// The value comes back as written, with its case kept and no length limit up to the 300 characters
// tried. A block without any pair gives an empty name.
TEST(OBSPEntities, ClassNameIsTheFirstLinesValue) {
    EXPECT_EQ(EntityBlockClassName("{\n\"classname\" \"Light\"\n\"origin\" \"1 2 3\"\n"), "Light");
    const std::string longName(300, 'x');
    EXPECT_EQ(EntityBlockClassName("{\n\"classname\" \"" + longName + "\"\n\"a\" \"b\"\n"), longName);
    EXPECT_EQ(EntityBlockClassName("{\n"), "");
}

TEST(OBSPEntities, WriterKeepsTheHeaderFreeOfBlockOpeners) {
    // An entity lump of 0x0A7B bytes would put the bytes "{" LF into slot 0's
    // length field; the writer must notice and lengthen the lump.
    std::string text;
    std::size_t lightCount = 0;
    // Stopping 64 bytes early leaves room for the last block, whose fixed parts take 33 bytes, so
    // the unsigned subtraction for the filler below cannot wrap. With 58 bytes a light block, 45
    // fit and 39 filler characters remain.
    for (; text.size() + LightBlock().size() + 64 <= 0x0A7A; ++lightCount) text += LightBlock();
    const std::string prefix = "{\n\"classname\" \"info\"\n\"note\" \"";
    const std::string suffix = "\"\n}\n";
    text += prefix + std::string(0x0A7A - text.size() - prefix.size() - suffix.size(), 'y') + suffix;
    // The lump holds one byte more than the text. Stored low byte first, 0x0A7B is 7B 0A, which is
    // "{" LF.
    ASSERT_EQ(text.size() + 1, 0x0A7Bu);
    const TOBSPWriteResult written = WriteOBSPMap(testing::MakeSampleMap(), text);
    ASSERT_TRUE(written.error.empty()) << written.error;
    // The first opener in the whole file must be the entity lump's own; an earlier one in the
    // header would make the scan start there.
    EXPECT_EQ(FindFirstBlockOpener(written.bytes, written.bytes.size()), written.entityOffset);
    EXPECT_EQ(ScanEntityBlocks(written.bytes.data(), written.bytes.size()).size(), lightCount + 1);
    TOBSPMap map;
    std::istringstream stream(std::string(written.bytes.begin(), written.bytes.end()));
    EXPECT_TRUE(map.LoadFromStream(stream)) << map.LastError();
    EXPECT_EQ(map.FaceCount(), 3);
}

}  // namespace
}  // namespace krellshot
