#pragma once
// The level being played: its record read from a ".tl" file, the grid of
// solid cells, and the drawing, camera, collision and touch rules that work
// on it.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "level_file.h"
#include "platform/rect.h"

inline constexpr int SolidGridSize = 128;  // columns and rows 0..127

struct TLevel {
    std::uint16_t StartX = 0;
    std::uint16_t StartY = 0;
    // Cell (c, r) is byte 128 * c + r; 1 where a layer-4 tile lies.
    std::array<std::uint8_t, SolidGridSize * SolidGridSize> Solid{};
    std::uint16_t TileCount = 0;
    std::vector<TTileEntry> Tiles;
    std::uint16_t CrystalCount = 0;
    std::vector<TCrystalEntry> CrystalSpots;
    std::uint16_t ObjectCount = 0;
    std::vector<TLevelObject> Objects;
    std::vector<TRect> ObjectRects;
    std::uint16_t EnemyCount = 0;
    std::vector<TEnemyEntry> EnemySpawns;
};

extern TLevel Level;      // the level being played
extern TLevel LogoLevel;  // the title logo; only its tiles are drawn

// Reads the file (a game name with "/" or "\") into the record. A file that
// cannot be opened or that ends before its counts say is the fatal read
// error; the record is then left as it was.
void LoadFromFile(TLevel& level, const std::string& fileName);
// The same from bytes already in memory, as an optional load: false with a
// message (and the record unchanged) when the counts promise more bytes than
// there are.
bool TryLoadFromBytes(TLevel& level, std::span<const std::uint8_t> bytes, std::string& error);
void Clear(TLevel& level);
void BuildSolidGrid(TLevel& level);
void RemoveCrystal(TLevel& level, std::uint16_t index);

// Cells outside the 128 x 128 grid are never solid.
bool SolidAt(const TLevel& level, std::int32_t column, std::int32_t row);

void DrawTiles(const TLevel& level, std::int32_t scrollX, std::int32_t scrollY);
void DrawCrystals(const TLevel& level, std::int32_t scrollX, std::int32_t scrollY);

// Holds the hero's top-left corner at screen point (160, 121) except near
// the level's left and top edges.
void SetCamera(std::int32_t heroX, std::int32_t heroY);

// Corrects the body at (x, y) (32 wide, feet at y + 32) against the solid
// cells of Level after a step of (stepX, stepY). Sets onGround; returns true
// when the head hit a ceiling.
bool CollideWithTiles(bool& onGround, std::int32_t& x, std::int32_t& y, std::int32_t stepX, std::int32_t stepY);

void CollectCrystals(TLevel& level, const TRect& heroBox);
void TouchObjects(const TLevel& level, const TRect& heroBox);
