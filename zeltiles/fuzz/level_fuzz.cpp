// Fuzz target for the ".tl" level reader: any bytes either load into a
// consistent record or are rejected; a loaded level then goes through the
// collision probes and the enemy list.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "Aliens.h"
#include "level.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TLevel level;
    std::string error;
    const std::span<const std::uint8_t> bytes(data, size);
    if (!TryLoadFromBytes(level, bytes, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (level.Tiles.size() != level.TileCount || level.CrystalSpots.size() != level.CrystalCount ||
        level.Objects.size() != level.ObjectCount || level.ObjectRects.size() != level.ObjectCount ||
        level.EnemySpawns.size() != level.EnemyCount) {
        std::abort();
    }
    Level = std::move(level);
    for (const auto& tile : Level.Tiles) {
        std::int32_t x = 32 * tile.Column - 10;
        std::int32_t y = 32 * tile.Row - 40;
        bool onGround = false;
        CollideWithTiles(onGround, x, y, 3, 14);
        CollideWithTiles(onGround, x, y, -3, -7);
    }
    TEnemyEngine engine;
    Init(engine, Level);
    return 0;
}
