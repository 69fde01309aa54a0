#pragma once
// The hero's gun: the shots in flight, their picture and the five power
// levels of the laser.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Core_Graphic.h"
#include "platform/rect.h"
#include "platform/result_codes.h"

inline constexpr int PowerLevels = 5;
inline constexpr std::uint8_t MaxPower = 4;
inline constexpr std::uint8_t DirectionEast = 1;
inline constexpr std::uint8_t DirectionWest = 255;

// Natural alignment rather than a packed record: the fields are read through
// references everywhere, which a packed layout would misalign.
struct TShot {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t DX = 0;  // +24 or -24
    std::uint8_t Spent = 0;
};

// The game's one weapon kind is the laser; the virtual destructor only lets
// a bonus ask whether the hero's weapon is one.
class Tweapon {
public:
    virtual ~Tweapon() = default;

    Surface Image;
    std::uint8_t Power = 0;      // 0..4
    std::uint8_t Direction = 0;  // of the latest shot: 1 east, 255 west
    std::int32_t Speed = 0;
    std::array<TRect, PowerLevels> WestFrames{};
    std::array<TRect, PowerLevels> EastFrames{};
    std::array<std::uint8_t, PowerLevels> Damage{};
    std::string ImageFile;
    std::vector<TShot> Shots;
    std::int32_t ShotCount = 0;

    void Fire(std::int32_t x, std::int32_t y, std::uint8_t direction);
    void DrawShots();
    platform::Result ReloadImage();

    // Power as an index into the five-entry tables.
    int PowerIndex() const { return Power < PowerLevels ? Power : MaxPower; }
};

class Tlaser : public Tweapon {
public:
    // Fills in the laser and loads its picture.
    void Create();
};

extern Tlaser Laser;

// For hit tests a shot is always 30 x 30, whatever its frame.
inline TRect ShotBox(const TShot& shot) { return TRect{shot.X, shot.Y, shot.X + 30, shot.Y + 30}; }
