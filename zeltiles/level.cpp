/*
 * Fills a level record from decoded file data and runs the rules that read it: drawing, camera,
 * collision and touch. Both loaders go through Adopt, which takes the lists and derives
 * ObjectRects and the solid grid from them, so these match the lists after a load. Tiles are drawn
 * from the list, while collision looks only at the grid, and CollideWithTiles reads the global
 * Level instead of a parameter.
 */
#include "level.h"

#include "common/file_bytes.h"
#include "common/format_error.h"
#include "defs.h"
#include "fatal_error.h"
#include "mainengine.h"
#include "platform/paths.h"
#include "zelvoran.h"

TLevel Level;
TLevel LogoLevel;

namespace {

constexpr int CellSize = 32;
constexpr std::uint8_t SolidLayer = 4;

// Takes over a whole decoded file; nothing is touched before it decoded.
void Adopt(TLevel& level, TLevelFileData data) {
    // Each count is read before its list is moved away, as the moved-from vector no longer tells
    // its size. The cast loses nothing, because a count in the file has 16 bits.
    level.TileCount = static_cast<std::uint16_t>(data.Tiles.size());
    level.Tiles = std::move(data.Tiles);
    level.CrystalCount = static_cast<std::uint16_t>(data.Crystals.size());
    level.CrystalSpots = std::move(data.Crystals);
    level.ObjectCount = static_cast<std::uint16_t>(data.Objects.size());
    level.Objects = std::move(data.Objects);
    level.EnemyCount = static_cast<std::uint16_t>(data.Enemies.size());
    level.EnemySpawns = std::move(data.Enemies);

    // The last start marker in the file wins; without one the start point
    // keeps its previous value.
    level.ObjectRects.resize(level.ObjectCount);
    for (std::size_t i = 0; i < level.Objects.size(); ++i) {
        const auto& object = level.Objects[i];
        level.ObjectRects[i] = TRect{object.Left, object.Top, object.Right, object.Bottom};
        if (object.Kind == ObjectStart) {
            level.StartX = object.Left;
            level.StartY = object.Top;
        }
    }
    BuildSolidGrid(level);
}

}  // namespace

bool TryLoadFromBytes(TLevel& level, std::span<const std::uint8_t> bytes, std::string& error) {
    try {
        Adopt(level, ParseLevelFile(bytes, "level bytes"));
        return true;
    } catch (const common::FormatError& fault) {
        error = fault.problem();
        return false;
    }
}

void LoadFromFile(TLevel& level, const std::string& fileName) {
    const auto bytes = common::ReadFileBytes(platform::GamePath(fileName));
    if (!bytes) RaiseFatalReadError(fileName, IoErrorFileNotFound, "cannot open the level file");
    TLevelFileData data;
    try {
        data = ParseLevelFile(*bytes, fileName);
    } catch (const common::FormatError& fault) {
        RaiseFatalReadError(fileName, IoErrorReadPastEnd, fault.problem());
    }
    Adopt(level, std::move(data));
}

// The solid grid, ObjectRects and the start point keep their values here; the next Adopt rebuilds
// the first two.
void Clear(TLevel& level) {
    level.Tiles.clear();
    level.CrystalSpots.clear();
    level.Objects.clear();
    level.EnemySpawns.clear();
    level.TileCount = 0;
    level.CrystalCount = 0;
    level.ObjectCount = 0;
    level.EnemyCount = 0;
}

void BuildSolidGrid(TLevel& level) {
    level.Solid.fill(0);
    for (const auto& tile : level.Tiles) {
        // A layer-4 tile beyond the grid is still drawn but cannot be solid.
        if (tile.Layer == SolidLayer && tile.Column < SolidGridSize && tile.Row < SolidGridSize) {
            level.Solid[SolidGridSize * tile.Column + tile.Row] = 1;
        }
    }
}

// Fills the gap with the last crystal, so the order changes: removing index 1 of 5 copies entry 4
// into slot 1 and leaves four. An index past the end does nothing.
void RemoveCrystal(TLevel& level, std::uint16_t index) {
    if (index >= level.CrystalCount || index >= level.CrystalSpots.size()) return;
    level.CrystalCount = static_cast<std::uint16_t>(level.CrystalCount - 1);
    if (index != level.CrystalCount) level.CrystalSpots[index] = level.CrystalSpots[level.CrystalCount];
    level.CrystalSpots.resize(level.CrystalCount);
}

bool SolidAt(const TLevel& level, std::int32_t column, std::int32_t row) {
    if (column < 0 || column >= SolidGridSize || row < 0 || row >= SolidGridSize) return false;
    return level.Solid[SolidGridSize * column + row] != 0;
}

void DrawTiles(const TLevel& level, std::int32_t scrollX, std::int32_t scrollY) {
    // One pass over the list per layer, so higher layers cover lower ones whatever the file order.
    for (std::uint8_t layer = 1; layer <= 5; ++layer) {
        for (const auto& tile : level.Tiles) {
            if (tile.Layer != layer) continue;
            // Tiles are cut from rows of ten: index 23 has its source at left 96, top 64.
            const std::int32_t left = CellSize * (tile.TileIndex % 10);
            const std::int32_t top = CellSize * (tile.TileIndex / 10);
            const TRect source{left, top, left + CellSize, top + CellSize};
            BltSprite(CellSize * tile.Column + scrollX, CellSize * tile.Row + scrollY, TilesSurface, source);
        }
    }
}

void DrawCrystals(const TLevel& level, std::int32_t scrollX, std::int32_t scrollY) {
    for (std::size_t i = 0; i < level.CrystalCount && i < level.CrystalSpots.size(); ++i) {
        const auto& crystal = level.CrystalSpots[i];
        BltSprite(crystal.X + scrollX, crystal.Y + scrollY, CrystalSurface);
    }
}

void SetCamera(std::int32_t heroX, std::int32_t heroY) {
    // The offsets are added to level positions when drawing: hero x 400 gives -240, while x 100
    // gives 60 and is held at 0. There is no limit at the right or bottom edge.
    ScrollX = 160 - heroX;
    ScrollY = 121 - heroY;
    if (ScrollX > 0) ScrollX = 0;
    if (ScrollY > 0) ScrollY = 0;
}

bool CollideWithTiles(bool& onGround, std::int32_t& x, std::int32_t& y, std::int32_t stepX, std::int32_t stepY) {
    // C++ division truncates toward zero and % takes the dividend's sign,
    // which is exactly the div and rem these rules are written with.
    // Arithmetic runs in 64 bits so extreme positions cannot overflow.
    const auto solid = [](std::int64_t column, std::int64_t row) {
        // The range is checked in 64 bits, before the casts could cut a far position down to a
        // cell inside the grid.
        if (column < 0 || column >= SolidGridSize || row < 0 || row >= SolidGridSize) return false;
        return SolidAt(Level, static_cast<std::int32_t>(column), static_cast<std::int32_t>(row));
    };
    std::int64_t bx = x;
    std::int64_t by = y;
    bool hitCeiling = false;
    onGround = false;

    // Sides are corrected first, because the ceiling and floor probes below use the new bx. The
    // body may overlap a wall by 4 pixels: x 90 against solid column 2 moves to 92, and that
    // column ends at 96. The by test lets a body more than 23 pixels above the level pass over
    // walls.
    if (stepX < 0 && solid((bx + 4) / 32, (by + 8) / 32) && by >= -23) {
        bx = ((bx + 32) / 32) * 32 - 4;
    }
    // x 40 against solid column 2 goes back to 36. There bx % 32 is 4, not above the 8 tested
    // further down, so the same wall acts neither as ceiling nor as floor.
    if (stepX > 0 && solid((bx - 4) / 32 + 1, (by + 8) / 32) && by >= -23) {
        bx = (bx / 32) * 32 + 4;
    }
    if (stepY < 0) {
        const std::int64_t r = by / 32;
        if (solid((bx + 4) / 32, r) || (solid((bx - 4) / 32 + 1, r) && bx % 32 > 8)) {
            by = 32 * r + 32;
            hitCeiling = true;
        }
    }
    if (stepY > 0) {
        const std::int64_t r = (by + 32) / 32;
        // For y 100, r is 4 and g is 96, so the feet come to rest at 128, the top of row 4. Only a
        // negative y can make g - by reach 6 and prevent the snap.
        const std::int64_t g = (by / 32) * 32;
        if (solid((bx + 4) / 32, r)) {
            if (g - by < 6) by = g;
            if ((by / 32) * 32 - by < 6) onGround = true;
        } else if (bx % 32 > 8 && g - by < 6 && solid((bx - 4) / 32 + 1, r)) {
            by = g;
            onGround = true;
        }
    }
    x = static_cast<std::int32_t>(bx);
    y = static_cast<std::int32_t>(by);
    return hitCeiling;
}

void CollectCrystals(TLevel& level, const TRect& heroBox) {
    std::uint16_t i = 0;
    while (i < level.CrystalCount && i < level.CrystalSpots.size()) {
        const auto& crystal = level.CrystalSpots[i];
        const TRect box{crystal.X, crystal.Y, crystal.X + 16, crystal.Y + 16};
        if (RectsMeet(heroBox, box)) {
            // i stays put, since the last crystal now sits in this slot and needs its own test.
            RemoveCrystal(level, i);
            Hero.CollectCrystal();
        } else {
            ++i;
        }
    }
}

void TouchObjects(const TLevel& level, const TRect& heroBox) {
    // The count and the box are taken once: every zone the box met at the
    // start acts, even after a death zone has moved the hero.
    const std::uint16_t count = level.ObjectCount;
    for (std::size_t i = 0; i < count && i < level.ObjectRects.size() && i < level.Objects.size(); ++i) {
        if (!RectsMeet(heroBox, level.ObjectRects[i])) continue;
        switch (level.Objects[i].Kind) {
            case ObjectDeath: Hero.LoseLife(); break;
            // Only arms the delayed level change, so the lists walked here stay in place.
            case ObjectExit: BeginLevelExit(); break;
            default: break;
        }
    }
}
