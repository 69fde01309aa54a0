#pragma once
// The enemies: the list of the current level's enemies (TEnemyEngine) and
// the three kinds, all driven through the five virtual operations of TAlien.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rect.h"

struct TLevel;
class Tweapon;

class TAlien {
public:
    virtual ~TAlien() = default;

    std::uint16_t X = 0;  // below 0 wraps to 65535 and beyond
    std::uint16_t Y = 0;
    std::uint8_t Width = 0;
    std::uint8_t Height = 0;
    std::int16_t HitPoints = 0;
    bool Active = false;  // inside the activity window this frame
    bool Dead = false;    // removed at the start of the next Update

    virtual void Spawn(std::uint16_t x, std::uint16_t y) = 0;
    virtual void Move() = 0;
    virtual void Killed() = 0;
    virtual void Touched() = 0;
    virtual void Draw(std::int32_t sx, std::int32_t sy) = 0;

    TRect Box() const { return TRect{X, Y, X + Width, Y + Height}; }
};

class TBonusFlyer : public TAlien {
public:
    std::uint16_t HomeX = 0;
    std::uint16_t HomeY = 0;
    std::uint16_t Angle = 0;  // degrees, 0..359

    void Spawn(std::uint16_t x, std::uint16_t y) override;
    void Move() override;
    void Killed() override;
    void Touched() override;
    void Draw(std::int32_t sx, std::int32_t sy) override;
};

inline constexpr std::uint8_t BonusLaser = 1;
inline constexpr std::uint8_t BonusEnergy = 2;

class TBonus : public TAlien {
public:
    std::uint8_t Kind = 0;  // 1 laser upgrade, 2 energy refill

    void Spawn(std::uint16_t x, std::uint16_t y) override;
    void Move() override;
    void Killed() override;
    void Touched() override;
    void Draw(std::int32_t sx, std::int32_t sy) override;
};

class TBoss : public TAlien {
public:
    std::int32_t HomeX = 0;
    std::int32_t HomeY = 0;
    std::int32_t TargetX = 0;  // where the current sweep ends
    std::int32_t TargetY = 0;  // where the current dive ends
    std::int32_t StepX = 0;    // -5, -3 or 3
    bool Sweeping = false;
    bool Diving = false;  // neither flag: rising

    void Spawn(std::uint16_t x, std::uint16_t y) override;
    void Move() override;
    void Killed() override;
    void Touched() override;
    void Draw(std::int32_t sx, std::int32_t sy) override;
};

// The boss's delayed action: the game ends with the victory score.
void BossDefeated();

struct TEnemyEngine {
    std::vector<std::unique_ptr<TAlien>> Items;  // owned
    // Collected bonuses, kept for the next flyer's drop: play allocates nothing.
    std::vector<std::unique_ptr<TAlien>> SpareBonuses;
    // The number of enemies in play.
    std::uint16_t Count() const { return static_cast<std::uint16_t>(Items.size()); }
};

extern TEnemyEngine EnemyEngine;

void Init(TEnemyEngine& engine, const TLevel& level);
void Update(TEnemyEngine& engine, std::int32_t scrollX, std::int32_t scrollY);
void Draw(const TEnemyEngine& engine, std::int32_t scrollX, std::int32_t scrollY);
void CheckHero(const TEnemyEngine& engine, const TRect& heroBox);
void CheckShots(const TEnemyEngine& engine, Tweapon& weapon);
