#include "level_file.h"

#include "common/byte_reader.h"

namespace {

// Reads one 16-bit count and checks that its records are all present before
// anything is decoded, so a short file never yields a half-filled list.
bool ReadCount(common::ByteReader& reader, std::size_t recordSize, const char* listName, std::size_t& count,
               std::string& error) {
    if (!reader.has(2)) {
        error = std::string("file ends before the ") + listName + " count (offset " +
                std::to_string(reader.position()) + ")";
        return false;
    }
    count = reader.u16le();
    const std::size_t needed = count * recordSize;
    if (!reader.has(needed)) {
        error = std::to_string(count) + " " + listName + " entries need " + std::to_string(needed) +
                " bytes but only " + std::to_string(reader.remaining()) + " remain";
        return false;
    }
    return true;
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

bool ParseLevelFile(std::span<const std::uint8_t> bytes, TLevelFileData& out, std::string& error) {
    common::ByteReader reader(bytes);
    TLevelFileData data;
    std::size_t count = 0;

    if (!ReadCount(reader, TileEntrySize, "tile", count, error)) return false;
    data.Tiles.resize(count);
    for (auto& tile : data.Tiles) {
        tile.Column = reader.u8();
        tile.Row = reader.u8();
        tile.TileIndex = reader.u8();
        tile.Layer = reader.u8();
    }

    if (!ReadCount(reader, CrystalEntrySize, "crystal", count, error)) return false;
    data.Crystals.resize(count);
    for (auto& crystal : data.Crystals) {
        crystal.X = reader.u16le();
        crystal.Y = reader.u16le();
    }

    if (!ReadCount(reader, LevelObjectSize, "level object", count, error)) return false;
    data.Objects.resize(count);
    for (auto& object : data.Objects) {
        object.Left = reader.u16le();
        object.Right = reader.u16le();
        object.Top = reader.u16le();
        object.Bottom = reader.u16le();
        object.Kind = reader.u8();
    }

    if (!ReadCount(reader, EnemyEntrySize, "enemy", count, error)) return false;
    data.Enemies.resize(count);
    for (auto& enemy : data.Enemies) {
        enemy.X = reader.u16le();
        enemy.Y = reader.u16le();
        enemy.Kind = reader.u8();
    }

    data.TrailingBytes = reader.remaining();
    out = std::move(data);
    return true;
}

std::vector<std::uint8_t> EncodeLevelFile(const TLevelFileData& data) {
    std::vector<std::uint8_t> out;
    out.reserve(8 + data.Tiles.size() * TileEntrySize + data.Crystals.size() * CrystalEntrySize +
                data.Objects.size() * LevelObjectSize + data.Enemies.size() * EnemyEntrySize);
    PutU16(out, static_cast<std::uint16_t>(data.Tiles.size()));
    for (const auto& tile : data.Tiles) {
        out.insert(out.end(), {tile.Column, tile.Row, tile.TileIndex, tile.Layer});
    }
    PutU16(out, static_cast<std::uint16_t>(data.Crystals.size()));
    for (const auto& crystal : data.Crystals) {
        PutU16(out, crystal.X);
        PutU16(out, crystal.Y);
    }
    PutU16(out, static_cast<std::uint16_t>(data.Objects.size()));
    for (const auto& object : data.Objects) {
        PutU16(out, object.Left);
        PutU16(out, object.Right);
        PutU16(out, object.Top);
        PutU16(out, object.Bottom);
        out.push_back(object.Kind);
    }
    PutU16(out, static_cast<std::uint16_t>(data.Enemies.size()));
    for (const auto& enemy : data.Enemies) {
        PutU16(out, enemy.X);
        PutU16(out, enemy.Y);
        out.push_back(enemy.Kind);
    }
    return out;
}
