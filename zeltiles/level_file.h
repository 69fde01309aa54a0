#pragma once
// The ".tl" level file: four counted lists of packed little-endian records
// (tiles, crystals, level objects, enemies), no header. This part knows only
// the bytes; the game's level record and its rules live in level.h. The level
// tools share it, so it must not depend on the engine.
// Failure policy: ParseLevelFile throws common::FormatError naming the file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct TTileEntry {
    std::uint8_t Column = 0;
    std::uint8_t Row = 0;
    std::uint8_t TileIndex = 0;
    std::uint8_t Layer = 0;  // 1..5 drawn, 4 also solid, anything else ignored
};

struct TCrystalEntry {
    std::uint16_t X = 0;
    std::uint16_t Y = 0;
};

// Both x values come before both y values in the file.
struct TLevelObject {
    std::uint16_t Left = 0;
    std::uint16_t Right = 0;
    std::uint16_t Top = 0;
    std::uint16_t Bottom = 0;
    std::uint8_t Kind = 0;
};

enum : std::uint8_t { ObjectStart = 1, ObjectDeath = 2, ObjectExit = 3 };

struct TEnemyEntry {
    std::uint16_t X = 0;
    std::uint16_t Y = 0;
    std::uint8_t Kind = 0;
};

enum : std::uint8_t { EnemyKindFlyer = 1, EnemyKindBoss = 16 };

inline constexpr std::size_t TileEntrySize = 4;
inline constexpr std::size_t CrystalEntrySize = 4;
inline constexpr std::size_t LevelObjectSize = 9;
inline constexpr std::size_t EnemyEntrySize = 5;

// The four lists exactly as stored.
struct TLevelFileData {
    std::vector<TTileEntry> Tiles;
    std::vector<TCrystalEntry> Crystals;
    std::vector<TLevelObject> Objects;
    std::vector<TEnemyEntry> Enemies;
    std::size_t TrailingBytes = 0;  // bytes after the enemy list, never used
};

// Decodes a whole file. A count that promises more bytes than are present
// throws common::FormatError naming fileName, the list and the missing bytes.
TLevelFileData ParseLevelFile(std::span<const std::uint8_t> bytes, const std::string& fileName);

// Encodes the four lists; every list must hold at most 65535 entries.
std::vector<std::uint8_t> EncodeLevelFile(const TLevelFileData& data);
