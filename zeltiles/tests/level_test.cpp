/*
 * Checks how a level is read from bytes, how the camera follows a point, how tiles stop a moving
 * body, and what crystals and zones do to the hero. The tests share the global Level and Hero, so
 * each begins with ResetActors, sets up what it needs, runs an operation and compares the globals.
 * Collision tests pass their own position by reference with the step just taken, and read back the
 * corrected position and ground flag. Where sounds are checked, TakeSounds runs once beforehand to
 * drop earlier ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "actors_test_support.h"
#include "common/file_bytes.h"
#include "defs.h"
#include "fatal_error.h"
#include "level.h"
#include "platform/paths.h"
#include "zelvoran.h"

namespace {

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override { ResetActors(); }
};

std::vector<std::uint8_t> Bytes(const TLevelFileData& data) { return EncodeLevelFile(data); }

// ---- Reading ----

TEST_F(LevelTest, EmptyFileLoadsAndKeepsTheStartPoint) {
    Level.StartX = 11;
    Level.StartY = 22;
    std::string error;
    // Eight zero bytes are four 16-bit counts of zero: tiles, crystals, objects and enemies.
    ASSERT_TRUE(TryLoadFromBytes(Level, std::vector<std::uint8_t>(8, 0), error)) << error;
    EXPECT_EQ(Level.TileCount, 0);
    EXPECT_EQ(Level.CrystalCount, 0);
    EXPECT_EQ(Level.ObjectCount, 0);
    EXPECT_EQ(Level.EnemyCount, 0);
    EXPECT_EQ(Level.StartX, 11);
    EXPECT_EQ(Level.StartY, 22);
    for (auto cell : Level.Solid) ASSERT_EQ(cell, 0);
}

TEST_F(LevelTest, TheLastStartMarkerWinsAndRectanglesFollowTheObjects) {
    TLevelFileData data;
    // A record holds left, right, top, bottom in that order: {10, 20, 30, 40} becomes left 10, top
    // 30, right 20, bottom 40. The start point is the marker's left and top, so the last one gives
    // 100, 200.
    data.Objects = {{10, 20, 30, 40, ObjectStart}, {5, 1, 7, 9, ObjectDeath}, {100, 150, 200, 250, ObjectStart}};
    auto bytes = Bytes(data);
    bytes.push_back(0xAB);  // bytes after the enemy list are ignored
    std::string error;
    ASSERT_TRUE(TryLoadFromBytes(Level, bytes, error)) << error;
    EXPECT_EQ(Level.StartX, 100);
    EXPECT_EQ(Level.StartY, 200);
    ASSERT_EQ(Level.ObjectRects.size(), 3u);
    EXPECT_EQ(Level.ObjectRects[0].left, 10);
    EXPECT_EQ(Level.ObjectRects[0].top, 30);
    EXPECT_EQ(Level.ObjectRects[0].right, 20);
    EXPECT_EQ(Level.ObjectRects[0].bottom, 40);
    // Right below left: an empty rectangle that touches nothing.
    EXPECT_FALSE(RectsMeet(Level.ObjectRects[1], TRect{0, 0, 1000, 1000}));
}

// Clear drops the lists and their counts only. The solid grid, the rectangles and the start point
// survive it, so until the next load the size of ObjectRects does not match ObjectCount.
TEST_F(LevelTest, ClearKeepsStartAndRectsUntilTheNextLoadResizesThem) {
    LoadLevelSource("start 64 96\ndeath 0 0 10 10\ncrystal 1 1\ntile 1 1 1 4\nflyer 5 5\n");
    Clear(Level);
    EXPECT_EQ(Level.TileCount + Level.CrystalCount + Level.ObjectCount + Level.EnemyCount, 0);
    EXPECT_TRUE(Level.Tiles.empty() && Level.CrystalSpots.empty() && Level.Objects.empty() &&
                Level.EnemySpawns.empty());
    EXPECT_EQ(Level.ObjectRects.size(), 2u);
    EXPECT_TRUE(SolidAt(Level, 1, 1));
    EXPECT_EQ(Level.StartX, 64);
    LoadLevelSource("crystal 3 3\n");
    EXPECT_EQ(Level.ObjectRects.size(), 0u);
    EXPECT_FALSE(SolidAt(Level, 1, 1));
    EXPECT_EQ(Level.StartX, 64);  // no start marker: the previous point stays
}

TEST_F(LevelTest, OnlyLayerFourInsideTheGridIsSolid) {
    LoadLevelSource(
        "tile 3 4 0 4\n"      // solid
        "tile 5 6 0 0\n"      // layer 0: neither drawn nor solid
        "tile 7 8 0 6\n"      // layer 6: neither
        "tile 9 9 0 3\n"      // drawn only
        "tile 127 127 0 4\n"  // last cell of the grid
        "tile 128 2 0 4\n"    // beyond the grid: drawn, not solid
        "tile 2 200 0 4\n");
    EXPECT_TRUE(SolidAt(Level, 3, 4));
    EXPECT_FALSE(SolidAt(Level, 5, 6));
    EXPECT_FALSE(SolidAt(Level, 7, 8));
    EXPECT_FALSE(SolidAt(Level, 9, 9));
    EXPECT_TRUE(SolidAt(Level, 127, 127));
    // Cells are stored column by column: column 3, row 4 is at 128 * 3 + 4 = 388.
    EXPECT_EQ(Level.Solid[128 * 3 + 4], 1);
    // Adding up the whole grid also catches writes to a wrong cell. Tile 2, 200 put in unchecked
    // would land at 128 * 2 + 200 = 456, which is column 3, row 72.
    int solidCells = 0;
    for (auto cell : Level.Solid) solidCells += cell;
    EXPECT_EQ(solidCells, 2);
    EXPECT_FALSE(SolidAt(Level, 128, 2));
    EXPECT_FALSE(SolidAt(Level, -1, 0));
    EXPECT_FALSE(SolidAt(Level, 0, -1));
}

// A load must find the whole file readable before it changes Level. Each shorter prefix of a valid
// file is tried over a loaded level, whose tile count, start point and solid cell must outlast the
// failure.
TEST_F(LevelTest, ShortFilesAreRejectedWithoutTouchingTheRecord) {
    TLevelFileData data;
    data.Tiles = {{1, 2, 3, 4}, {5, 6, 7, 4}};
    data.Crystals = {{1, 2}};
    data.Objects = {{1, 2, 3, 4, ObjectStart}};
    data.Enemies = {{1, 2, EnemyKindFlyer}, {3, 4, EnemyKindBoss}};
    const auto full = Bytes(data);
    LoadLevelSource("start 7 9\ntile 1 1 0 4\n");
    // Cut inside every count and every list.
    for (std::size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        std::string error;
        std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(TryLoadFromBytes(Level, cut, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(Level.TileCount, 1);
        EXPECT_EQ(Level.StartX, 7);
        EXPECT_TRUE(SolidAt(Level, 1, 1));
    }
    // A count that promises far more than the file holds.
    std::string error;
    // Two bytes of 0xFF make a count of 65535 with only two bytes behind it; the message must name
    // the promised count.
    EXPECT_FALSE(TryLoadFromBytes(Level, std::vector<std::uint8_t>{0xFF, 0xFF, 0, 0}, error));
    EXPECT_NE(error.find("65535 tile entries"), std::string::npos) << error;
}

TEST_F(LevelTest, MissingOrShortFileIsTheFatalReadErrorNamingTheFile) {
    const auto folder = std::filesystem::temp_directory_path() / "zactors_level_test";
    std::filesystem::create_directories(folder / "levels");
    platform::SetGameFolder(folder.string());
    ASSERT_TRUE(common::WriteFileBytes((folder / "levels" / "level2.tl").string(), {3, 0, 1, 2}));
    const struct {
        const char* name;
        int errorNumber;
    } cases[] = {{"levels\\level9.tl", IoErrorFileNotFound}, {"levels\\level2.tl", IoErrorReadPastEnd}};
    for (const auto& c : cases) {
        try {
            LoadFromFile(Level, c.name);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const FatalReadError& e) {
            // The error carries the name as the caller gave it, backslash included, not the path
            // built from the game folder.
            EXPECT_EQ(e.fileName(), c.name);
            EXPECT_EQ(e.errorNumber(), c.errorNumber);
        }
    }
    // Both separators reach the same file.
    ASSERT_TRUE(common::WriteFileBytes((folder / "levels" / "level3.tl").string(),
                                       EncodeLevelFile(TLevelFileData{{}, {{5, 6}}, {}, {}, 0})));
    LoadFromFile(Level, "levels\\level3.tl");
    EXPECT_EQ(Level.CrystalCount, 1);
    LoadFromFile(Level, "levels/level3.tl");
    EXPECT_EQ(Level.CrystalSpots[0].Y, 6);
    // The game folder setting outlives this test, so it is pointed away from the temporary folder
    // before that is deleted.
    platform::SetGameFolder(".");
    std::filesystem::remove_all(folder);
}

TEST_F(LevelTest, RemoveCrystalMovesTheLastIntoTheHole) {
    LoadLevelSource("crystal 1 0\ncrystal 2 0\ncrystal 3 0\n");
    RemoveCrystal(Level, 0);
    ASSERT_EQ(Level.CrystalCount, 2);
    ASSERT_EQ(Level.CrystalSpots.size(), 2u);
    EXPECT_EQ(Level.CrystalSpots[0].X, 3);
    EXPECT_EQ(Level.CrystalSpots[1].X, 2);
    RemoveCrystal(Level, 1);
    ASSERT_EQ(Level.CrystalCount, 1);
    EXPECT_EQ(Level.CrystalSpots[0].X, 3);
    RemoveCrystal(Level, 5);  // no such crystal: nothing changes
    EXPECT_EQ(Level.CrystalCount, 1);
}

// ---- Camera ----

TEST_F(LevelTest, CameraHoldsTheHeroAtScreenPointExceptNearTopLeft) {
    // Each axis is 160 - x or 121 - y, capped at 0: 200, 300 gives -40 and -179, while 100, 50
    // would give 60 and 71 and becomes 0, 0. Nothing limits the other end, so y 5000 gives -4879.
    const struct {
        std::int32_t x, y, scrollX, scrollY;
    } cases[] = {{200, 300, -40, -179}, {100, 50, 0, 0}, {160, 121, 0, 0}, {161, 122, -1, -1}, {-20, 5000, 0, -4879}};
    for (const auto& c : cases) {
        SetCamera(c.x, c.y);
        EXPECT_EQ(ScrollX, c.scrollX) << c.x;
        EXPECT_EQ(ScrollY, c.scrollY) << c.y;
    }
}

// ---- Tile collision ----

TEST_F(LevelTest, WalkingIntoAWallStopsBesideIt) {
    // The body rests 28 pixels to either side of the wall's left edge: for column 5, at 160 - 28 =
    // 132 or 160 + 28 = 188. Starts at 100, 101 and 102 reach the wall at different offsets with
    // steps of 3, yet must end at the same x.
    const struct {
        int wallColumn, startX, step, expectedX;
    } cases[] = {
        {5, 100, 3, 32 * 5 - 28},  {5, 101, 3, 32 * 5 - 28},  {5, 102, 3, 32 * 5 - 28},    {10, 250, 3, 32 * 10 - 28},
        {5, 250, -3, 32 * 5 + 28}, {5, 251, -3, 32 * 5 + 28}, {10, 400, -3, 32 * 10 + 28}, {1, 80, -3, 32 * 1 + 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "wall " << c.wallColumn << " from " << c.startX << " step " << c.step);
        LoadLevelSource("tile " + std::to_string(c.wallColumn) + " 3 0 4\n");
        std::int32_t x = c.startX;
        std::int32_t y = 96;  // side probes look at row (96 + 8) div 32 = 3
        bool onGround = true;
        // Sixty frames run on well after contact, so the body is pushed into the wall again and
        // again and must be set back each time.
        for (int frame = 0; frame < 60; ++frame) {
            x += c.step;
            CollideWithTiles(onGround, x, y, c.step, 0);
            EXPECT_FALSE(onGround);
        }
        EXPECT_EQ(x, c.expectedX);
        EXPECT_EQ(y, 96);
    }
}

// At y 96 the sides are probed in row 3, while the wall is in row 4, level with the feet. The body
// crosses column 5 unhindered: 100 + 30 * 3 = 190.
TEST_F(LevelTest, AWallOnlyInTheFeetRowDoesNotStopTheWalk) {
    LoadLevelSource("tile 5 4 0 4\n");
    std::int32_t x = 100, y = 96;
    bool onGround = false;
    for (int frame = 0; frame < 30; ++frame) {
        x += 3;
        CollideWithTiles(onGround, x, y, 3, 0);
    }
    EXPECT_EQ(x, 190);
}

TEST_F(LevelTest, FallingBodiesLandOnTheTopOfTheirCell) {
    // Floor in row 5 from column 0 to 9; the body's top snaps to 32 * 4.
    std::string floor;
    for (int c = 0; c < 10; ++c) floor += "tile " + std::to_string(c) + " 5 0 4\n";
    LoadLevelSource(floor);
    // The feet are looked up in row (y + 32) div 32: y 128 gives 5, the floor, while 127 gives 4,
    // which is empty. At y 159 the row is still 5, so a body 31 pixels too deep is lifted back to
    // 128.
    const struct {
        std::int32_t x, y;
        std::int32_t expectedY;
        bool expectedOnGround;
    } cases[] = {
        {64, 128, 128, true},   {64, 130, 128, true},  {64, 142, 128, true},
        {64, 159, 128, true},   {64, 127, 127, false}, {64, 100, 100, false},  // feet still in row 4
        {290, 142, 128, true},                                                 // x rem 32 = 2: the column of x + 4 only
        {300, 142, 128, true},   // rem 12: the next column (10, empty) does not matter
        {316, 142, 142, false},  // rem 28: the left probe is in column 10
        {-27, 142, 128, true},   // left probe column 0 ((-27 + 4) div 32 = 0)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        std::int32_t x = c.x, y = c.y;
        // Starting from the opposite value shows that the call sets the flag both ways.
        bool onGround = !c.expectedOnGround;
        EXPECT_FALSE(CollideWithTiles(onGround, x, y, 0, 14));
        EXPECT_EQ(y, c.expectedY);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(onGround, c.expectedOnGround);
    }
}

// The first probe is column (x + 4) div 32; the next column counts only when x rem 32 is above 8.
// At x 72 the probe is in column 2 and rem is 8, so the floor is missed; at 73 rem is 9 and the
// body lands. At 124 the probe is already in column 4.
TEST_F(LevelTest, TheNextColumnCountsForFeetOnlyBeyondEightPixels) {
    LoadLevelSource("tile 3 5 0 4\n");  // a single floor cell at column 3
    const struct {
        std::int32_t x;
        bool lands;
    } cases[] = {{64 + 8, false}, {64 + 9, true}, {64 + 27, true}, {96, true}, {96 + 27, true}, {96 + 28, false}};
    for (const auto& c : cases) {
        std::int32_t x = c.x, y = 140;
        bool onGround = false;
        CollideWithTiles(onGround, x, y, 0, 14);
        EXPECT_EQ(onGround, c.lands) << c.x;
        EXPECT_EQ(y, c.lands ? 128 : 140) << c.x;
    }
}

// Upward steps probe the row of the body's top, y div 32. A hit in row 3 sets y to 128, the first
// pixel below the cell; at y 128 the top is already in row 4 and nothing is hit.
TEST_F(LevelTest, HeadBumpsSetTheBodyBelowTheCeiling) {
    LoadLevelSource("tile 3 3 0 4\n");  // ceiling cell spans x 96..127, y 96..127
    const struct {
        std::int32_t x, y;
        bool bumps;
        std::int32_t expectedY;
    } cases[] = {
        {96, 100, true, 128},   {100, 127, true, 128}, {72, 110, false, 110},  // rem 8: next column ignored
        {73, 110, true, 128},                                                  // rem 9: next column counts
        {124, 110, false, 110},                                                // rem 28: probes in columns 4 and 4
        {92, 96, true, 128},    {96, 128, false, 128}, {60, 100, false, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        std::int32_t x = c.x, y = c.y;
        bool onGround = true;
        EXPECT_EQ(CollideWithTiles(onGround, x, y, 0, -7), c.bumps);
        EXPECT_EQ(y, c.expectedY);
        EXPECT_FALSE(onGround);
    }
}

TEST_F(LevelTest, ExactFormsAboveTheLevelAndProbesOutsideTheGrid) {
    LoadLevelSource("tile 2 0 0 4\ntile 127 5 0 4\n");
    // Cells outside the grid count as empty. Near 4060 the right side probe is (4060 - 4) div 32 +
    // 1 = 127, the wall, so x becomes 32 * 127 - 28 = 4036; at 4100 the same sum gives 129 and
    // nothing stops the body.
    const struct {
        std::int32_t x, y, stepX, stepY;
        std::int32_t expectedX, expectedY;
        bool expectedOnGround;
    } cases[] = {
        {64, -10, 0, 14, 64, -10, false},     // cell top 0 lies 10 pixels below: not snapped
        {64, -3, 0, 14, 64, 0, true},         // within 6 pixels: snapped onto the floor
        {64, -40, 0, 14, 64, -40, false},     // row of the feet is -8 div 32 = 0 but the gap is 40
        {64, 4100, 0, 14, 64, 4100, false},   // falling below the grid: nothing is solid
        {4060, 160, 3, 0, 4036, 160, false},  // column 127 is a wall
        {4100, 160, 3, 0, 4100, 160, false},  // beyond column 127 nothing stops the body
        {-50, 160, -3, 0, -50, 160, false},   // left of column 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        std::int32_t x = c.x, y = c.y;
        bool onGround = false;
        CollideWithTiles(onGround, x, y, c.stepX, c.stepY);
        EXPECT_EQ(x, c.expectedX);
        EXPECT_EQ(y, c.expectedY);
        EXPECT_EQ(onGround, c.expectedOnGround);
    }
}

// ---- Crystals and zones ----

TEST_F(LevelTest, CrystalsMetInOneFrameAreAllCollectedAfterTheSwap) {
    LoadLevelSource("crystal 10 10\ncrystal 500 500\ncrystal 20 10\ncrystal 700 10\n");
    CreateHeroAtStart();
    Hero.X = 0;
    Hero.Y = 0;
    TakeSounds();
    CollectCrystals(Level, HeroBox());
    EXPECT_EQ(Hero.Crystals, 2);
    EXPECT_EQ(Hero.Score, 20);
    ASSERT_EQ(Level.CrystalCount, 2);
    // Slot 0 took the last crystal (700) and was examined again; the crystal
    // at 20 was then taken from slot 2: what remains is 700, 500.
    EXPECT_EQ(Level.CrystalSpots[0].X, 700);
    EXPECT_EQ(Level.CrystalSpots[1].X, 500);
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"sound\\extra_diamant.wav", "sound\\extra_diamant.wav"}));
}

// The hero's box at 0, 0 reaches pixel 31 across and 34 down. Crystals at x 32 or y 35 lie just
// past it and stay; the one at 31, 34 shares a corner pixel and is taken.
TEST_F(LevelTest, CrystalEdgesMustOverlapAPixel) {
    LoadLevelSource("crystal 32 0\ncrystal 0 35\ncrystal 31 34\n");
    CreateHeroAtStart();
    Hero.X = 0;
    Hero.Y = 0;
    CollectCrystals(Level, HeroBox());
    ASSERT_EQ(Level.CrystalCount, 2);  // only the one overlapping by one pixel
    EXPECT_EQ(Hero.Crystals, 1);
}

TEST_F(LevelTest, TheHundredthCrystalGivesALifeBeforeTheCrystalSound) {
    LoadLevelSource("crystal 0 0\n");
    CreateHeroAtStart();
    // One more makes 100, which is traded for a life and puts the crystal counter back to 0.
    Hero.Crystals = 99;
    Hero.Lives = 3;
    TakeSounds();
    CollectCrystals(Level, HeroBox());
    EXPECT_EQ(Level.CrystalCount, 0);
    EXPECT_EQ(Hero.Crystals, 0);
    EXPECT_EQ(Hero.Lives, 4);
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"sound\\extra_live.wav", "sound\\extra_diamant.wav"}));
}

// HeroBox is taken once, before the call, and the zones are tested against that box. The first
// death zone moves the hero to 500, 500, yet the second still takes a life, 3 - 1 - 1 = 1, and the
// exit still acts. Testing the hero's current position instead would lose one life only and miss
// the exit.
TEST_F(LevelTest, EveryZoneMetAtTheStartOfTheLoopActs) {
    LoadLevelSource(
        "start 500 500\n"
        "death 0 0 40 40\n"
        "object 9 0 0 40 40\n"  // unknown kind: nothing
        "death 10 10 20 20\n"
        "exit 0 0 100 100\n");
    CreateHeroAtStart();
    Hero.X = 5;
    Hero.Y = 5;
    Hero.Lives = 3;
    TakeSounds();
    TouchObjects(Level, HeroBox());
    EXPECT_EQ(Hero.Lives, 1);  // two death zones, two lives
    EXPECT_EQ(Hero.X, 500);    // respawned at the start
    const auto sounds = TakeSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sound\\LevelDone.wav"), sounds.end())
        << "the exit zone acts in the same frame";
}

}  // namespace
