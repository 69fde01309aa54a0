/*
 * Converts between the bytes of a level file and four typed lists. ReadList and WriteList handle
 * the count and the loop, and the ReadEntry or WriteEntry overload chosen by the entry type
 * handles the fields. Each pair of overloads must keep the same field order, and parsing and
 * encoding the same list order, or a file written here would not read back the same.
 */
#include "level_file.h"

#include "common/byte_reader.h"
#include "common/byte_sink.h"
#include "common/format_error.h"

namespace {

// Reads one 16-bit count and checks that its records are all present before
// anything is decoded, so a short file never yields a half-filled list.
std::size_t ReadCount(common::ByteReader& reader, std::size_t recordSize, const char* listName,
                      const std::string& fileName) {
    if (!reader.has(2)) {
        throw common::FormatError(fileName, std::string("file ends before the ") + listName + " count (offset " +
                                                std::to_string(reader.position()) + ")");
    }
    const std::size_t count = reader.u16le();
    // Cannot overflow: the largest count, 65535, times the largest record, 9 bytes, is 589815.
    // Three level objects need 27.
    const std::size_t needed = count * recordSize;
    if (!reader.has(needed)) {
        throw common::FormatError(fileName, std::to_string(count) + " " + listName + " entries need " +
                                                std::to_string(needed) + " bytes but only " +
                                                std::to_string(reader.remaining()) + " remain");
    }
    return count;
}

// One entry of each list, field by field in file order: the record layouts.
void ReadEntry(common::ByteReader& in, TTileEntry& tile) {
    tile.Column = in.u8();
    tile.Row = in.u8();
    tile.TileIndex = in.u8();
    tile.Layer = in.u8();
}
void WriteEntry(common::ByteSink& out, const TTileEntry& tile) {
    out.u8(tile.Column);
    out.u8(tile.Row);
    out.u8(tile.TileIndex);
    out.u8(tile.Layer);
}

void ReadEntry(common::ByteReader& in, TCrystalEntry& crystal) {
    crystal.X = in.u16le();
    crystal.Y = in.u16le();
}
void WriteEntry(common::ByteSink& out, const TCrystalEntry& crystal) {
    out.u16(crystal.X);
    out.u16(crystal.Y);
}

// Takes 4 * 2 + 1 = 9 bytes, which must equal LevelObjectSize: ReadCount checks the space by that
// constant, not by these reads.
void ReadEntry(common::ByteReader& in, TLevelObject& object) {
    object.Left = in.u16le();
    object.Right = in.u16le();
    object.Top = in.u16le();
    object.Bottom = in.u16le();
    object.Kind = in.u8();
}
void WriteEntry(common::ByteSink& out, const TLevelObject& object) {
    out.u16(object.Left);
    out.u16(object.Right);
    out.u16(object.Top);
    out.u16(object.Bottom);
    out.u8(object.Kind);
}

void ReadEntry(common::ByteReader& in, TEnemyEntry& enemy) {
    enemy.X = in.u16le();
    enemy.Y = in.u16le();
    enemy.Kind = in.u8();
}
void WriteEntry(common::ByteSink& out, const TEnemyEntry& enemy) {
    out.u16(enemy.X);
    out.u16(enemy.Y);
    out.u8(enemy.Kind);
}

// A counted list: its 16-bit count, then the entries.
template <typename Entry>
std::vector<Entry> ReadList(common::ByteReader& reader, std::size_t entrySize, const char* listName,
                            const std::string& fileName) {
    // ReadCount runs before the vector is built, so a false count throws instead of allocating
    // entries the file does not hold.
    std::vector<Entry> entries(ReadCount(reader, entrySize, listName, fileName));
    for (Entry& entry : entries) ReadEntry(reader, entry);
    return entries;
}
template <typename Entry>
void WriteList(common::ByteSink& out, const std::vector<Entry>& entries) {
    // The cast keeps 16 bits, hence the limit of 65535 entries: 65536 would be stored as count 0.
    out.u16(static_cast<std::uint16_t>(entries.size()));
    for (const Entry& entry : entries) WriteEntry(out, entry);
}

}  // namespace

TLevelFileData ParseLevelFile(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    common::ByteReader reader(bytes);
    TLevelFileData data;
    // Each list starts where the one before ended, so this order is the file format. Four zero
    // counts, 8 bytes, make the shortest file accepted; an empty one throws at the tile count.
    data.Tiles = ReadList<TTileEntry>(reader, TileEntrySize, "tile", fileName);
    data.Crystals = ReadList<TCrystalEntry>(reader, CrystalEntrySize, "crystal", fileName);
    data.Objects = ReadList<TLevelObject>(reader, LevelObjectSize, "level object", fileName);
    data.Enemies = ReadList<TEnemyEntry>(reader, EnemyEntrySize, "enemy", fileName);
    data.TrailingBytes = reader.remaining();
    return data;
}

std::vector<std::uint8_t> EncodeLevelFile(const TLevelFileData& data) {
    common::ByteSink out;
    // The 8 is four 2-byte counts: ten tiles and one object reserve 8 + 40 + 9 = 57 bytes.
    // TrailingBytes is not written back.
    out.reserve(8 + data.Tiles.size() * TileEntrySize + data.Crystals.size() * CrystalEntrySize +
                data.Objects.size() * LevelObjectSize + data.Enemies.size() * EnemyEntrySize);
    WriteList(out, data.Tiles);
    WriteList(out, data.Crystals);
    WriteList(out, data.Objects);
    WriteList(out, data.Enemies);
    return out.take();
}
