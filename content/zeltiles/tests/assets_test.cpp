// Checks the built game folder against what the game reads: picture sizes and
// frame layouts, see-through colours that survive the 16-bit display, the WAV
// layout the sound loader expects, and the music modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/byte_reader.h"
#include "common/file_bytes.h"

namespace {

// The build passes the folder in as a macro; every file name in these tests is relative to it.
const std::string kDist = ZELTILES_DIST;

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};
// The see-through key of every picture except the font, whose key is black.
constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kBlack{0, 0, 0};

// An empty picture has no pixels, and at() checks nothing, so callers must keep x and y inside
// width and height.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;  // top row first
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads the uncompressed 24-bit bottom-up bitmaps the pixel-art tool writes.
std::optional<Picture> LoadBmp(const std::string& name) {
    // Names are relative to the game folder, as in "data/logo.bmp". A missing file, another format
    // and a cut file all give nullopt, so a caller's ASSERT covers every case.
    const auto bytes = common::ReadFileBytes(kDist + "/" + name);
    if (!bytes) return std::nullopt;
    common::ByteReader in(*bytes);
    if (in.u8() != 'B' || in.u8() != 'M') return std::nullopt;
    // Offset 10 holds the position of the pixel data, and offset 18 starts the width and height.
    // The two bytes skipped after them are the colour plane count.
    in.seek(10);
    const std::uint32_t offset = in.u32le();
    in.seek(18);
    Picture p;
    p.width = in.i32le();
    p.height = in.i32le();
    in.skip(2);
    const int bits = in.u16le();
    const std::uint32_t compression = in.u32le();
    // The header reads are checked together here, before any of their values is used. A negative
    // height would mean top-down rows, which this reader does not handle, and the 4096 limit keeps
    // a damaged header from asking for a huge buffer.
    if (!in.ok() || bits != 24 || compression != 0 || p.width <= 0 || p.height <= 0 || p.width > 4096 ||
        p.height > 4096)
        return std::nullopt;
    // Rows are padded to a multiple of four bytes. The 195-pixel star strip needs 585 bytes a row,
    // and (585 + 3) / 4 * 4 gives 588.
    const std::size_t stride = (static_cast<std::size_t>(p.width) * 3 + 3) / 4 * 4;
    p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
    for (int row = 0; row < p.height; ++row) {
        // Seeking to each row's start steps over the padding at the end of the row before.
        if (!in.seek(offset + stride * row)) return std::nullopt;
        // The first stored row is the bottom one, so in a picture 15 high, row 0 lands at y 14.
        const int y = p.height - 1 - row;
        for (int x = 0; x < p.width; ++x) {
            // The file stores blue, green, red. Declarators are initialised from left to right, so
            // their order here must match the file's.
            const std::uint8_t b = in.u8(), g = in.u8(), r = in.u8();
            p.pixels[static_cast<std::size_t>(y) * p.width + x] = Rgb{r, g, b};
        }
    }
    // Catches pixel data that ends early, inside the last row too, where no later seek would
    // notice.
    if (!in.ok()) return std::nullopt;
    return p;
}

// The display runs at 16 bits (5-6-5): two colours that pack alike are alike there.
std::uint16_t Pack565(Rgb c) { return static_cast<std::uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3)); }

// Right and bottom are exclusive: {0, 0, 16, 16} covers 256 pixels.
struct Rect {
    int left, top, right, bottom;
};

// Compares with the exact 24-bit key, not the packed colour. The rectangle must lie inside the
// picture, since at() does no checking.
int OpaquePixels(const Picture& p, Rect r, Rgb key) {
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (!(p.at(x, y) == key)) ++count;
    return count;
}

struct PictureCase {
    const char* file;
    int width, height;
    Rgb key;
    // False only drops the demand for at least one key pixel; the search for clashing colours
    // still runs.
    bool seeThrough = true;  // the bar and the score panel are solid plates
};

// Whole pictures drawn with the whole-image form must fit the 320 x 240 screen at their place.
const PictureCase kPictures[] = {
    {"data/brelvant.bmp", 160, 160, kMagenta},
    {"data/logo.bmp", 320, 72, kMagenta},
    {"data/star.bmp", 195, 15, kMagenta},
    {"data/font.bmp", 128, 32, kBlack},
    {"data/digits.bmp", 80, 12, kMagenta},
    {"data/tiles.bmp", 320, 128, kMagenta},
    {"data/bar.bmp", 320, 23, kMagenta, false},
    {"data/lives.bmp", 24, 14, kMagenta},
    {"data/score.bmp", 84, 24, kMagenta, false},
    {"data/crystal.bmp", 16, 16, kMagenta},
    {"data/cubes.bmp", 128, 16, kMagenta},
    {"data/bonusflyer.bmp", 24, 15, kMagenta},
    {"data/powerup.bmp", 42, 13, kMagenta},
    {"data/boss.bmp", 120, 74, kMagenta},
    {"data/Laser.bmp", 96, 129, kMagenta},
    {"data/zelvoran_fire_east.bmp", 12, 14, kMagenta},
    {"data/zelvoran_fire_west.bmp", 12, 14, kMagenta},
    {"data/zelvoran_jump_east.bmp", 29, 41, kMagenta},
    {"data/zelvoran_jump_west.bmp", 29, 41, kMagenta},
    {"data/zelvoran_stand_east.bmp", 32, 37, kMagenta},
    {"data/zelvoran_stand_west.bmp", 32, 37, kMagenta},
    {"data/zelvoran_sit_east.bmp", 32, 27, kMagenta},
    {"data/zelvoran_sit_west.bmp", 32, 27, kMagenta},
    {"data/zelvoran_walk_east.bmp", 448, 37, kMagenta},
    {"data/zelvoran_walk_west.bmp", 448, 37, kMagenta},
};

}  // namespace

// A pixel equal to the key is meant to be see-through. One that differs at 24 bits but packs to
// the same 16-bit value would become a hole on the display. For example {250, 2, 249} packs to 31,
// 0, 31, just as magenta does, and counts as a clash.
TEST(ZeltilesPictures, SizesAndSeeThroughColourSurviveSixteenBits) {
    for (const auto& c : kPictures) {
        const auto p = LoadBmp(c.file);
        ASSERT_TRUE(p) << c.file;
        EXPECT_EQ(p->width, c.width) << c.file;
        EXPECT_EQ(p->height, c.height) << c.file;
        int keyed = 0, clashes = 0;
        for (const Rgb& px : p->pixels) {
            if (px == c.key)
                ++keyed;
            else if (Pack565(px) == Pack565(c.key))
                ++clashes;
        }
        if (c.seeThrough) {
            EXPECT_GT(keyed, 0) << c.file << " has no see-through pixel";
        }
        EXPECT_EQ(clashes, 0) << c.file << " has colours that turn see-through at 16 bits";
    }
}

TEST(ZeltilesPictures, WholeImagesFitWhereTheGameDrawsThem) {
    // Screen positions of the top left corners. Touching the edge is allowed: the bar at y 217 is
    // 23 high and ends at exactly 240.
    const struct {
        const char* file;
        int x, y;
    } places[] = {{"data/brelvant.bmp", 80, 0},
                  {"data/logo.bmp", 0, 70},
                  {"data/bar.bmp", 0, 217},
                  {"data/lives.bmp", 16, 16},
                  {"data/score.bmp", 220, 8}};
    for (const auto& place : places) {
        const auto p = LoadBmp(place.file);
        ASSERT_TRUE(p) << place.file;
        EXPECT_LE(place.x + p->width, 320) << place.file;
        EXPECT_LE(place.y + p->height, 240) << place.file;
    }
    // the lives number starts at x 48 and must not cover the icon
    EXPECT_LE(16 + LoadBmp("data/lives.bmp")->width, 48);
}

TEST(ZeltilesPictures, EveryFrameOfEveryStripHoldsADrawing) {
    // Frames run left to right and then down. Counting starts at firstFrame, which lets the font
    // skip its blank first cell.
    const struct {
        const char* file;
        int frameWidth, frameHeight, frames;
        Rgb key;
        int firstFrame;
    } strips[] = {
        {"data/zelvoran_walk_east.bmp", 32, 37, 14, kMagenta, 0},
        {"data/zelvoran_walk_west.bmp", 32, 37, 14, kMagenta, 0},
        {"data/star.bmp", 15, 15, 13, kMagenta, 0},
        {"data/cubes.bmp", 16, 16, 8, kMagenta, 0},
        {"data/digits.bmp", 8, 12, 10, kMagenta, 0},
        {"data/font.bmp", 8, 8, 64, kBlack, 1},  // the space (code 32) is blank
    };
    for (const auto& s : strips) {
        const auto p = LoadBmp(s.file);
        ASSERT_TRUE(p) << s.file;
        // The font is 128 wide with 8-pixel cells, so 16 fit in a row; frame 33 is then column 1,
        // row 2, with its top left corner at (8, 16).
        const int perRow = p->width / s.frameWidth;
        for (int k = s.firstFrame; k < s.frames; ++k) {
            const Rect r{s.frameWidth * (k % perRow), s.frameHeight * (k / perRow), s.frameWidth * (k % perRow + 1),
                         s.frameHeight * (k / perRow + 1)};
            // Must come before the count below, which would otherwise read past the last row of a
            // sheet that is too short.
            ASSERT_LE(r.bottom, p->height) << s.file << " frame " << k;
            EXPECT_GT(OpaquePixels(*p, r, s.key), 0) << s.file << " frame " << k << " is empty";
        }
    }
    // The loop above has already asserted that this picture loads. Only the first frame has to
    // fill its whole 16 x 16 cell.
    const auto cubes = LoadBmp("data/cubes.bmp");
    EXPECT_EQ(OpaquePixels(*cubes, {0, 0, 16, 16}, kMagenta), 256) << "the whole block covers its cell";
}

TEST(ZeltilesPictures, LaserFramesSitAtTheWeaponsRectanglesAndMirror) {
    const auto p = LoadBmp("data/Laser.bmp");
    ASSERT_TRUE(p);
    // One rectangle per power, from 0 to 4. Power 0 uses the same rectangle in both directions, so
    // that frame has to be symmetrical in itself. The last row ends at 129, the full height of the
    // sheet.
    const Rect east[] = {{0, 0, 47, 7}, {0, 8, 47, 27}, {0, 28, 47, 55}, {0, 56, 39, 89}, {0, 90, 47, 129}};
    const Rect west[] = {{0, 0, 47, 7}, {48, 8, 95, 27}, {48, 28, 95, 55}, {56, 56, 95, 89}, {48, 90, 95, 129}};
    for (int power = 0; power < 5; ++power) {
        const Rect e = east[power], w = west[power];
        // More than a fifth of the frame must be drawn: for power 0 that is 47 * 7 / 5, so at
        // least 66 pixels.
        EXPECT_GT(OpaquePixels(*p, e, kMagenta), (e.right - e.left) * (e.bottom - e.top) / 5) << "power " << power;
        // The east frame is read from its left edge and the west one from its right. At power 1, x
        // 0 pairs column 0 with column 94, the last one inside the exclusive edge 95.
        for (int y = 0; y < e.bottom - e.top; ++y)
            for (int x = 0; x < e.right - e.left; ++x)
                ASSERT_EQ(p->at(e.left + x, e.top + y), p->at(w.right - 1 - x, w.top + y))
                    << "power " << power << " west frame is not the mirror at " << x << "," << y;
    }
}

TEST(ZeltilesPictures, WestHeroPicturesMirrorEastFrameByFrame) {
    for (const char* pose : {"fire", "jump", "stand", "sit", "walk"}) {
        const auto east = LoadBmp(std::string("data/zelvoran_") + pose + "_east.bmp");
        const auto west = LoadBmp(std::string("data/zelvoran_") + pose + "_west.bmp");
        ASSERT_TRUE(east && west) << pose;
        // The walk picture is a strip of 32-pixel frames and each is mirrored in place, so the
        // frames keep their order. The other poses are one frame as wide as the picture.
        const int frameWidth = std::string(pose) == "walk" ? 32 : east->width;
        for (int y = 0; y < east->height; ++y)
            for (int x = 0; x < east->width; ++x) {
                // In the walk strip, x 33 is frame 1, column 1, and must match x 62 in the west
                // strip: 32 + 32 - 1 - 1.
                const int frame = x / frameWidth, inFrame = x % frameWidth;
                ASSERT_EQ(east->at(x, y), west->at(frame * frameWidth + frameWidth - 1 - inFrame, y)) << pose;
            }
    }
}

TEST(ZeltilesPictures, TileSheetHasTheTilesTheLevelsUse) {
    const auto p = LoadBmp("data/tiles.bmp");
    ASSERT_TRUE(p);
    // The sheet is 10 tiles across and 4 down. Tile 27 starts at (224, 64), and more than 100 of
    // its 1024 pixels must be drawn.
    for (int index = 0; index < 40; ++index) {
        const Rect r{32 * (index % 10), 32 * (index / 10), 32 * (index % 10) + 32, 32 * (index / 10) + 32};
        EXPECT_GT(OpaquePixels(*p, r, kMagenta), 100) << "tile " << index;
    }
}

// Walks each file front to back with fixed skips, so it passes only when the format chunk comes
// first and is 16 bytes long. Any chunks between it and the data are stepped over by their stated
// size.
TEST(ZeltilesSounds, TwelveWavesLoadTheWayTheGameReadsThem) {
    int withList = 0;
    for (const char* name : {"LevelDone", "Vorhang", "Z_shot_laser", "Z_arrive", "extra_diamant", "extra_live",
                             "Z_fall_landing", "explo_short", "Z_hit", "extra_energy", "extra_laser", "explo_normal"}) {
        const auto bytes = common::ReadFileBytes(kDist + "/sound/" + name + ".wav");
        ASSERT_TRUE(bytes) << name;
        common::ByteReader in(*bytes);
        EXPECT_EQ(in.fixedString(4), "RIFF") << name;
        in.skip(4);
        EXPECT_EQ(in.fixedString(4), "WAVE") << name;
        // Skips the format chunk's id and size without looking at them.
        in.skip(8);
        EXPECT_EQ(in.u16le(), 1) << name << " is not PCM";
        const int channels = in.u16le();
        const std::uint32_t rate = in.u32le();
        // Skips the byte rate (4 bytes) and the block size (2 bytes).
        in.skip(6);
        const int bits = in.u16le();
        EXPECT_TRUE(channels == 1 && rate >= 8000 && (bits == 8 || bits == 16)) << name;
        std::string chunk = in.fixedString(4);
        std::uint32_t size = in.u32le();
        // The ok() test ends the walk when the file runs out, so a file without a data chunk
        // reaches the ASSERT below instead of looping.
        while (in.ok() && chunk != "data") {
            if (chunk == "LIST") ++withList;
            // A LIST chunk of odd size followed by a pad byte would put every later id one byte
            // off, and "data" would never be found.
            in.skip(size);  // no pad byte, as the game skips
            chunk = in.fixedString(4);
            size = in.u32le();
        }
        ASSERT_TRUE(in.ok()) << name << ": no data chunk";
        // The size in the chunk header must be covered by bytes that are really in the file.
        EXPECT_TRUE(in.has(size)) << name << ": data cut short";
        EXPECT_GT(size, 1000u) << name;
    }
    EXPECT_GE(withList, 1) << "at least one sound carries a LIST chunk before its data";
}

TEST(ZeltilesMusic, ModulesAreFourChannelModulesAndThePlayerIsThere) {
    for (const char* name : {"mdat.Z2_Title", "mdat.world_1"}) {
        const auto bytes = common::ReadFileBytes(kDist + "/music/" + name);
        ASSERT_TRUE(bytes) << name;
        // A module's header takes 1084 bytes: the song length is at 950, the play order starts at
        // 952 and the tag is at 1080. This check makes the fixed offsets below readable.
        ASSERT_GT(bytes->size(), 1084u) << name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data()) + 1080, 4), "M.K.") << name;
        const int songLength = (*bytes)[950];
        // The file does not store a pattern count; it is one more than the highest number in the
        // play order. If that number is 5, there are 6 patterns.
        int patterns = 0;
        for (int i = 0; i < songLength; ++i) patterns = std::max(patterns, (*bytes)[952 + i] + 1);
        EXPECT_GE(songLength, 4) << name << " is too short to be a tune";
        // A four-channel pattern is 64 rows of 4 notes of 4 bytes, so 1024 bytes. Six patterns
        // need at least 1084 + 6144 = 7228 bytes.
        EXPECT_GE(bytes->size(), 1084u + 1024u * patterns) << name;
    }
    // Comes after the loop, so the modules are checked even in a build without the player.
    if (!ZELTILES_HAS_PLAYER) GTEST_SKIP() << "the music player is not part of this build";
    std::error_code error;
    const auto status = std::filesystem::status(kDist + "/music/tfmxplay", error);
    ASSERT_FALSE(error);
    // The player has to be executable by its owner, not merely present.
    EXPECT_NE(status.permissions() & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
}

namespace {

// A level as read by LoadLevel. Tiles are placed in 32-pixel cells, while objects and enemies are
// in pixels. Of the crystals only the number is kept.
struct LevelFile {
    struct Tile {
        int column, row, index, layer;
    };
    struct Object {
        int left, right, top, bottom, kind;
    };
    struct Enemy {
        int x, y, kind;
    };
    std::vector<Tile> tiles;
    int crystals = 0;
    std::vector<Object> objects;
    std::vector<Enemy> enemies;
};

// Reads a level file with the layout the game reads: four counted lists.
std::optional<LevelFile> LoadLevel(const std::string& name) {
    // Each list is a 16-bit count followed by its records: 4 bytes for a tile or crystal, 9 for an
    // object and 5 for an enemy. The ok() test in the loops stops them early when a file is cut,
    // rather than running to a count that cannot be met.
    const auto bytes = common::ReadFileBytes(kDist + "/levels/" + name);
    if (!bytes) return std::nullopt;
    common::ByteReader in(*bytes);
    LevelFile level;
    for (int n = in.u16le(), i = 0; i < n && in.ok(); ++i) {
        // Braces evaluate their values from left to right, so the reads follow the file's order.
        // The member order of the struct must therefore match the file too.
        LevelFile::Tile t{in.u8(), in.u8(), in.u8(), in.u8()};
        level.tiles.push_back(t);
    }
    level.crystals = in.u16le();
    // Crystal positions are not needed by the tests, but their bytes must be passed to reach the
    // objects.
    in.skip(4 * static_cast<std::size_t>(level.crystals));
    for (int n = in.u16le(), i = 0; i < n && in.ok(); ++i) {
        LevelFile::Object o{in.u16le(), in.u16le(), in.u16le(), in.u16le(), in.u8()};
        level.objects.push_back(o);
    }
    for (int n = in.u16le(), i = 0; i < n && in.ok(); ++i) {
        LevelFile::Enemy e{in.u16le(), in.u16le(), in.u8()};
        level.enemies.push_back(e);
    }
    // Bytes left over mean the layout is not the one assumed here, so they fail the load just as a
    // short file does.
    if (!in.ok() || in.remaining() != 0) return std::nullopt;
    return level;
}

int CountKind(const LevelFile& level, int kind) {
    int count = 0;
    for (const auto& o : level.objects) count += o.kind == kind;
    return count;
}

// Layer 4 holds the solid tiles; a tile in any other layer does not count as ground or wall.
bool SolidAt(const LevelFile& level, int column, int row) {
    for (const auto& t : level.tiles)
        if (t.layer == 4 && t.column == column && t.row == row) return true;
    return false;
}

}  // namespace

TEST(ZeltilesLevels, PlayableLevelsHaveAStartOnGroundCrystalsDangerAndAnExit) {
    for (int number = 1; number <= 4; ++number) {
        const std::string name = "level" + std::to_string(number) + ".tl";
        const auto level = LoadLevel(name);
        ASSERT_TRUE(level) << name;
        // Level 4 is the last one and ends with the boss instead of an exit, which turns several
        // of the checks below around.
        const bool bossLevel = number == 4;
        ASSERT_EQ(CountKind(*level, 1), 1) << name << ": one start marker";
        for (const auto& o : level->objects) {
            if (o.kind != 1) continue;
            EXPECT_EQ(o.left % 32, 0) << name;
            // The cell under the marker must be solid. A marker at left 96, top 64 stands in
            // column 3, row 2, so column 3, row 3 is looked up.
            EXPECT_TRUE(SolidAt(*level, o.left / 32, o.top / 32 + 1)) << name << ": the hero starts in the air";
        }
        EXPECT_GT(level->crystals, 10) << name;
        // Compares two truth values: levels 1 to 3 need at least one object of kind 3, and level 4
        // must have none.
        EXPECT_EQ(CountKind(*level, 3) > 0, !bossLevel) << name << ": exits on every level but the boss's";
        if (!bossLevel) {
            EXPECT_GT(CountKind(*level, 2), 0) << name << ": no death zone";
        }
        int bosses = 0, flyers = 0;
        for (const auto& e : level->enemies) {
            bosses += e.kind == 16;
            flyers += e.kind == 1;
            // a flyer loops 100 pixels left of home and 40 above; less than that wraps it away for good
            if (e.kind == 1) {
                EXPECT_TRUE(e.x >= 100 && e.y >= 40) << name << " flyer at " << e.x << "," << e.y;
            }
        }
        EXPECT_EQ(bosses, bossLevel ? 1 : 0) << name;
        EXPECT_GE(flyers, 2) << name;
        for (const auto& t : level->tiles) {
            // The limit matches the 40 tiles of the sheet, which TileSheetHasTheTilesTheLevelsUse
            // checks for drawings.
            EXPECT_LT(t.index, 40) << name << ": tile outside the sheet";
            EXPECT_TRUE(t.layer >= 1 && t.layer <= 5) << name;
            EXPECT_LT(t.column, 128) << name;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(kDist + "/levels/level5.tl")) << "the boss level must be the last";
}

TEST(ZeltilesLevels, TitleSceneryFitsUnderThePrompt) {
    const auto logo = LoadLevel("logo.tl");
    ASSERT_TRUE(logo);
    ASSERT_FALSE(logo->tiles.empty());
    for (const auto& t : logo->tiles) {
        // Together these limits allow columns up to 9 and rows 3 to 6: row 2 gives 96, below 110,
        // and row 7 gives 256, past 240.
        EXPECT_LT(32 * t.column, 320);
        EXPECT_GE(32 * t.row + 32, 110) << "tiles would cover \"Press Fire To Start\"";
        EXPECT_LT(32 * t.row + 32, 240);
    }
}

namespace {

// A level's cells by column and row, over its tiles' extent widened by one
// cell of outside all round.
struct CellGrid {
    // Position of the first cell in level coordinates. It can be -1, because the grid reaches one
    // cell beyond the tiles.
    int left = 0, top = 0, columns = 0, rows = 0;
    std::vector<int> cells;
    // Takes level coordinates and does no checking, so call inside() first when the cell may lie
    // outside. With left and top at -1 and 12 columns, cell (0, 0) is index 1 * 12 + 1 = 13.
    int& at(int column, int row) { return cells[static_cast<std::size_t>(row - top) * columns + (column - left)]; }
    bool inside(int column, int row) const {
        return column >= left && column < left + columns && row >= top && row < top + rows;
    }
};

constexpr int kOutdoors = 1;

// The level's outdoors: every cell reached from beyond its edges through
// cells without a solid tile, and the solid cells that border them (the
// outer face of a wall). Every other cell lies inside the level's walls.
CellGrid Outdoors(const LevelFile& level) {
    CellGrid grid;
    int right = 0, bottom = 0;
    // A start value larger than any 8-bit column or row, so the first tile replaces it.
    grid.left = grid.top = 1 << 20;
    for (const auto& t : level.tiles) {
        grid.left = std::min(grid.left, t.column - 1);
        grid.top = std::min(grid.top, t.row - 1);
        // One past the outside cell, as the edge is exclusive. Tiles in columns 0 to 9 give left
        // -1 and right 11, so 12 columns.
        right = std::max(right, t.column + 2);
        bottom = std::max(bottom, t.row + 2);
    }
    grid.columns = right - grid.left;
    grid.rows = bottom - grid.top;
    grid.cells.assign(static_cast<std::size_t>(grid.columns) * grid.rows, 0);
    // Copied once the grid has its size and zeros, so both use the same coordinates.
    CellGrid solid = grid;
    for (const auto& t : level.tiles)
        if (t.layer == 4) solid.at(t.column, t.row) = 1;
    // The corner belongs to the added border, which holds no tiles. That border is connected all
    // round, so one starting cell reaches the outdoors from every side.
    std::vector<std::pair<int, int>> open{{grid.left, grid.top}};
    grid.at(grid.left, grid.top) = kOutdoors;
    while (!open.empty()) {
        // A copy rather than a reference, because pop_back destroys the element.
        const auto [c, r] = open.back();
        open.pop_back();
        // Four directions without diagonals, so two solid cells that touch only at a corner still
        // close a wall.
        for (const auto& [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            // The mark also means "visited", so a cell enters the list at most once and the loop
            // ends.
            if (!grid.inside(c + dc, r + dr) || grid.at(c + dc, r + dr) == kOutdoors) continue;
            grid.at(c + dc, r + dr) = kOutdoors;  // the face of a wall is seen from outdoors
            // A solid cell is marked but not pushed, so the fill stops at the outer face and never
            // passes through a wall.
            if (!solid.at(c + dc, r + dr)) open.push_back({c + dc, r + dr});
        }
    }
    return grid;
}

}  // namespace

// Only the outdoors may show the sky (the play field's clear colour): every
// pixel of a cell inside a level's walls is drawn by one of its tiles.
TEST(ZeltilesLevels, NoIndoorCellShowsTheSky) {
    const auto sheet = LoadBmp("data/tiles.bmp");
    ASSERT_TRUE(sheet);
    for (const char* name : {"level1.tl", "level2.tl", "level3.tl", "level4.tl"}) {
        const auto level = LoadLevel(name);
        ASSERT_TRUE(level) << name;
        // Not const, because at() also serves for writing and has no const form.
        CellGrid outdoors = Outdoors(*level);
        // The pixels each indoor cell's tiles cover, one bit per pixel.
        std::map<std::pair<int, int>, std::vector<bool>> covered;
        for (int r = outdoors.top; r < outdoors.top + outdoors.rows; ++r)
            for (int c = outdoors.left; c < outdoors.left + outdoors.columns; ++c)
                if (outdoors.at(c, r) != kOutdoors) covered[{c, r}].assign(32 * 32, false);
        for (const auto& t : level->tiles) {
            // Only layers 1 to 5 count towards covering a cell.
            if (t.layer < 1 || t.layer > 5) continue;
            auto cell = covered.find({t.column, t.row});
            // Outdoor cells have no entry, and a sky pixel there is allowed.
            if (cell == covered.end()) continue;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const Rgb pixel = sheet->at(32 * (t.index % 10) + x, 32 * (t.index / 10) + y);
                    // Compared after packing, since a colour that turns into magenta at 16 bits is
                    // a hole on screen. Bits are only ever set, so tiles of several layers add up
                    // and their order does not matter.
                    if (Pack565(pixel) != Pack565(kMagenta)) cell->second[y * 32 + x] = true;
                }
        }
        for (const auto& [cell, pixels] : covered) {
            // A walled-in cell without any tile still has its entry and is reported with all 1024
            // pixels open.
            const auto open = std::count(pixels.begin(), pixels.end(), false);
            EXPECT_EQ(open, 0) << name << ": the cell at column " << cell.first << ", row " << cell.second
                               << " shows the sky through " << open << " pixels";
        }
    }
}
