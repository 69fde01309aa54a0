/*
 * Checks the level compiler through its public function: where map cells land, how zones merge,
 * how single statements are stored and which line and message an error carries. The last test also
 * encodes a level and parses it back, covering the agreement of writer and reader. Sources are
 * short inline strings, so expected positions can be worked out by hand as 32 times the cell plus
 * an offset.
 */
#include <gtest/gtest.h>

#include "source_error_expect.h"
#include "level_source.h"

namespace {

// If compiling throws, the failure is recorded and an empty level returned; the size assertions in
// the tests then stop before an entry is indexed.
TLevelFileData Compile(const std::string& text) {
    TLevelFileData level;
    EXPECT_NO_THROW(level = CompileLevelSource(text, "t"));
    return level;
}

TEST(TlmakeMap, CellItemsLandAtTheirDocumentedSpots) {
    // "map 2 1" moves the first character to column 2, row 1. S therefore lands at (64, 32), c in
    // column 4 and F in column 5; the second row puts tiles in columns 2 and 3 and B in column 4.
    const auto level = Compile(
        "legend # tile 3 layer 4   # ground\n"
        "legend c tile 7 layer 2, crystal\n"
        "legend S start\n"
        "legend F flyer\n"
        "legend B boss\n"
        "map 2 1\n"
        "S.cF\n"
        "##B.\n"
        "end\n");
    ASSERT_EQ(level.Tiles.size(), 3u);
    // The c cell comes first, as no other character in the upper row carries a tile.
    EXPECT_EQ(level.Tiles[0].Column, 4);
    EXPECT_EQ(level.Tiles[0].Row, 1);
    EXPECT_EQ(level.Tiles[0].TileIndex, 7);
    EXPECT_EQ(level.Tiles[0].Layer, 2);
    EXPECT_EQ(level.Tiles[1].Column, 2);
    EXPECT_EQ(level.Tiles[1].Row, 2);
    EXPECT_EQ(level.Tiles[1].Layer, 4);
    ASSERT_EQ(level.Crystals.size(), 1u);
    EXPECT_EQ(level.Crystals[0].X, 32 * 4 + 8);
    EXPECT_EQ(level.Crystals[0].Y, 32 * 1 + 8);
    ASSERT_EQ(level.Objects.size(), 1u);
    EXPECT_EQ(level.Objects[0].Kind, ObjectStart);
    EXPECT_EQ(level.Objects[0].Left, 64);
    EXPECT_EQ(level.Objects[0].Top, 32);
    ASSERT_EQ(level.Enemies.size(), 2u);
    EXPECT_EQ(level.Enemies[0].Kind, EnemyKindFlyer);
    EXPECT_EQ(level.Enemies[0].X, 32 * 5 + 4);
    EXPECT_EQ(level.Enemies[0].Y, 32 + 8);
    EXPECT_EQ(level.Enemies[1].Kind, EnemyKindBoss);
    EXPECT_EQ(level.Enemies[1].X, 32 * 4);
    EXPECT_EQ(level.Enemies[1].Y, 64);
}

TEST(TlmakeMap, ZoneRunsMergePerRowAndKind) {
    // The last ~ of the upper row is cut off from the first run by the exits, and the one below
    // starts a new row, so neither joins an earlier death zone.
    const auto level = Compile(
        "legend ~ death\n"
        "legend E exit\n"
        "map\n"
        ".~~~EE~\n"
        "~\n"
        "end\n");
    ASSERT_EQ(level.Objects.size(), 4u);
    const struct {
        int left, right, top, bottom, kind;
    } expected[] = {{32, 128, 0, 32, ObjectDeath},
                    {128, 192, 0, 32, ObjectExit},
                    {192, 224, 0, 32, ObjectDeath},
                    {0, 32, 32, 64, ObjectDeath}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(level.Objects[i].Left, expected[i].left);
        EXPECT_EQ(level.Objects[i].Right, expected[i].right);
        EXPECT_EQ(level.Objects[i].Top, expected[i].top);
        EXPECT_EQ(level.Objects[i].Bottom, expected[i].bottom);
        EXPECT_EQ(level.Objects[i].Kind, expected[i].kind);
    }
}

TEST(TlmakeStatements, SingleEntriesKeepSourceOrderAndRawKinds) {
    // Kinds 7 and 5 have no names here and must pass through unchanged, while 65535 and 255 sit at
    // the top of their ranges.
    const auto level = Compile(
        "tile 200 130 255 9\n"
        "crystal 65535 0\n"
        "start 10 20\n"
        "exit 1 2 3 4\n"
        "object 7 5 6 7 8\n"
        "enemy 5 300 400\n"
        "boss 1 2\n");
    ASSERT_EQ(level.Tiles.size(), 1u);
    EXPECT_EQ(level.Tiles[0].Column, 200);
    EXPECT_EQ(level.Tiles[0].Layer, 9);
    EXPECT_EQ(level.Crystals[0].X, 65535);
    ASSERT_EQ(level.Objects.size(), 3u);
    // The source order is left, top, right, bottom, so the second number must end up in Top, not
    // Right.
    EXPECT_EQ(level.Objects[1].Left, 1);
    EXPECT_EQ(level.Objects[1].Right, 3);
    EXPECT_EQ(level.Objects[1].Top, 2);
    EXPECT_EQ(level.Objects[1].Bottom, 4);
    EXPECT_EQ(level.Objects[2].Kind, 7);
    ASSERT_EQ(level.Enemies.size(), 2u);
    EXPECT_EQ(level.Enemies[0].Kind, 5);
    EXPECT_EQ(level.Enemies[1].Kind, EnemyKindBoss);
}

TEST(TlmakeErrors, NameTheLine) {
    const common::test::SourceErrorCase cases[] = {
        {"map\nx\nend\n", 2, "column 1: character 'x' has no legend entry"},
        {"crystal 1\n", 1, "expected: crystal <x> <y>"},
        {"crystal 1 70000\n", 1, "y 70000 is outside 0..65535"},
        {"\ntile 256 0 0 4\n", 2, "column 256 is outside 0..255"},
        {"legend z tile 1 layer\n", 1, "expected: tile <index> layer <layer>"},
        {"teleport 1 2\n", 1, "unknown statement 'teleport'"},
        {"map\n...\n", 0, "map without 'end'"},
        {"legend # tile 1 layer 4\nmap 250 0\n.......#\nend\n", 3, "map column 257 lies beyond 255"},
    };
    for (const auto& c : cases)
        common::test::ExpectSourceError([](const std::string& text) { CompileLevelSource(text, "t"); }, "t", c);
}

TEST(TlmakeEncoding, ParsesBackToTheSameLists) {
    // Gives two tiles, one crystal, one merged death zone followed by the separate start, and one
    // flyer.
    const auto level = Compile(
        "legend # tile 3 layer 4\nlegend c crystal\nlegend ~ death\nlegend F flyer\n"
        "map\n.c.F\n#~~#\nend\nstart 32 0\n");
    const auto bytes = EncodeLevelFile(level);
    // With these lists: 8 + 4 * 2 + 4 * 1 + 9 * 2 + 5 * 1 = 43 bytes.
    EXPECT_EQ(bytes.size(), 8 + 4 * level.Tiles.size() + 4 * level.Crystals.size() + 9 * level.Objects.size() +
                                5 * level.Enemies.size());
    TLevelFileData back;
    ASSERT_NO_THROW(back = ParseLevelFile(bytes, "encoded level"));
    ASSERT_EQ(back.Tiles.size(), 2u);
    EXPECT_EQ(back.Tiles[1].Column, 3);
    EXPECT_EQ(back.Crystals[0].X, 40);
    ASSERT_EQ(back.Objects.size(), 2u);
    // The zone covers columns 1 and 2, so its right edge is 32 * 3 = 96.
    EXPECT_EQ(back.Objects[0].Right, 96);
    EXPECT_EQ(back.Objects[1].Kind, ObjectStart);
    EXPECT_EQ(back.Enemies[0].X, 100);
    EXPECT_EQ(back.TrailingBytes, 0u);
}

}  // namespace
