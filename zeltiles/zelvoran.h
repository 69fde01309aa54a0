#pragma once
// The hero Zelvoran: walking, sitting, jumping with a held key, gravity,
// landing on solid cells, firing, and the player's tallies shown on the
// status bar.
#include <cstdint>

#include "Core_Graphic.h"
#include "platform/rect.h"
#include "platform/result_codes.h"

class Tweapon;

inline constexpr std::uint8_t PoseStand = 1;
inline constexpr std::uint8_t PoseJump = 2;
inline constexpr std::uint8_t PoseSit = 4;
inline constexpr std::uint8_t PoseWalk = 8;
inline constexpr std::uint8_t FacingEast = 1;
inline constexpr std::uint8_t FacingWest = 255;
inline constexpr std::uint8_t GameOverLives = 255;
// The clock a life starts with; it loses one every 33 updates.
inline constexpr std::uint16_t StartTime = 499;
// Energy at the start of a life and after the energy bonus: the full bar.
inline constexpr std::int32_t FullEnergy = 100;

class TZelvoran {
public:
    std::int32_t VelY = 0;  // positive = up
    std::int32_t WalkFrame = 0;
    std::int32_t JumpTime = 0;
    bool OnGround = false;
    std::int32_t StepX = 0;
    std::int32_t StepY = 0;
    bool MuzzleFlash = false;
    std::int32_t FireCooldown = 0;
    Surface FireEast, FireWest, JumpEast, JumpWest, StandEast, StandWest, SitEast, SitWest, WalkEast, WalkWest;
    std::uint8_t Pose = 0;
    std::uint8_t Facing = 0;
    std::int16_t TimeTick = 0;
    std::uint16_t RespawnX = 0;
    std::uint16_t RespawnY = 0;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::uint16_t Time = 0;
    std::uint16_t Crystals = 0;
    std::int32_t Score = 0;
    std::uint8_t Lives = 0;
    Tweapon* Weapon = nullptr;
    std::int32_t Energy = 0;

    void Create(std::uint16_t x, std::uint16_t y);
    void LoadBitmaps();
    platform::Result ReloadBitmaps();
    void Move(std::int32_t dirX, std::int32_t dirY);
    void Fire();
    void Update();
    void Draw();
    void CollectCrystal();
    void LoseLife();
    void Respawn(std::uint16_t x, std::uint16_t y);
};

extern TZelvoran Hero;

// The box of every touch test: (X, Y, X + 32, Y + 35).
TRect HeroBox();
