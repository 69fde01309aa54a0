/*
 * Writes a parsed level as one JSON object: counts first, then the start position, then the four
 * lists in file order. LevelToJson drives a single JsonWriter from top to bottom, so the order of
 * calls is the order of the output, which the tests compare as an exact string. The two name
 * helpers add a readable name beside the raw kind number.
 */
#include "level_json.h"

#include "common/json_writer.h"

namespace {

// A kind without a case becomes "none"; the raw number is still written in the Kind field, so
// nothing is lost.
const char* ObjectKindName(std::uint8_t kind) {
    switch (kind) {
        case ObjectStart: return "start";
        case ObjectDeath: return "death";
        case ObjectExit: return "exit";
        default: return "none";
    }
}

const char* EnemyKindName(std::uint8_t kind) {
    switch (kind) {
        case EnemyKindFlyer: return "TBonusFlyer";
        case EnemyKindBoss: return "TBoss";
        default: return "unknown";
    }
}

}  // namespace

std::string LevelToJson(const TLevelFileData& level) {
    common::JsonWriter json;
    json.beginObject();
    json.field("TileCount", static_cast<std::int64_t>(level.Tiles.size()));
    json.field("CrystalCount", static_cast<std::int64_t>(level.Crystals.size()));
    json.field("ObjectCount", static_cast<std::int64_t>(level.Objects.size()));
    json.field("EnemyCount", static_cast<std::int64_t>(level.Enemies.size()));
    json.field("TrailingBytes", static_cast<std::int64_t>(level.TrailingBytes));

    // The game takes the last start marker in the file.
    const TLevelObject* start = nullptr;
    // No break on a match, so a later marker replaces an earlier one: starts at (1, 3) and (7, 9)
    // give X 7, Y 9.
    for (const auto& object : level.Objects) {
        if (object.Kind == ObjectStart) start = &object;
    }
    // The key is written in both cases, so readers find "Start" even when its value is null.
    json.key("Start");
    if (start) {
        json.beginObject().field("X", start->Left).field("Y", start->Top).endObject();
    } else {
        json.null();
    }

    json.key("Tiles").beginArray();
    for (const auto& tile : level.Tiles) {
        json.beginObject()
            .field("Column", tile.Column)
            .field("Row", tile.Row)
            .field("TileIndex", tile.TileIndex)
            .field("Layer", tile.Layer)
            .endObject();
    }
    json.endArray();

    json.key("Crystals").beginArray();
    for (const auto& crystal : level.Crystals) {
        json.beginObject().field("X", crystal.X).field("Y", crystal.Y).endObject();
    }
    json.endArray();

    json.key("Objects").beginArray();
    // Start markers are listed here too, including those passed over for "Start".
    for (const auto& object : level.Objects) {
        json.beginObject()
            .field("Left", object.Left)
            .field("Right", object.Right)
            .field("Top", object.Top)
            .field("Bottom", object.Bottom)
            .field("Kind", object.Kind)
            .field("KindName", ObjectKindName(object.Kind))
            .endObject();
    }
    json.endArray();

    json.key("Enemies").beginArray();
    for (const auto& enemy : level.Enemies) {
        json.beginObject()
            .field("X", enemy.X)
            .field("Y", enemy.Y)
            .field("Kind", enemy.Kind)
            .field("KindName", EnemyKindName(enemy.Kind))
            .endObject();
    }
    json.endArray();
    json.endObject();
    return json.str();
}
