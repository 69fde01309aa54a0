#include "Aliens.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "Core_Sound.h"
#include "Weaponry.h"
#include "defs.h"
#include "game_random.h"
#include "level.h"
#include "mainengine.h"
#include "zelvoran.h"

TEnemyEngine EnemyEngine;

namespace {

// Activity window: the screen widened by 50 pixels left and right and 30
// above and below.
constexpr std::int32_t WindowLeft = -50;
constexpr std::int32_t WindowRight = 370;
constexpr std::int32_t WindowTop = -30;
constexpr std::int32_t WindowBottom = 270;

// Truncates toward zero and stores as a 16-bit unsigned, wrapping.
std::uint16_t TruncToU16(double value) {
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(std::trunc(value)));
}

// Sine of a whole number of degrees, folded into the first quadrant first so
// that the angles whose sine is a whole or half number give it exactly: a
// value a hair off 0 or 0.5 would truncate to the pixel beside the path.
double SinDegrees(std::int32_t degrees) {
    const std::int32_t d = (degrees % 360 + 360) % 360;
    const auto firstQuadrant = [](std::int32_t r) {
        if (r == 0) return 0.0;
        if (r == 30) return 0.5;
        if (r == 90) return 1.0;
        return std::sin(r * std::numbers::pi / 180.0);
    };
    if (d <= 90) return firstQuadrant(d);
    if (d <= 180) return firstQuadrant(180 - d);
    if (d <= 270) return -firstQuadrant(d - 180);
    return -firstQuadrant(360 - d);
}

double CosDegrees(std::int32_t degrees) { return SinDegrees(degrees + 90); }

std::unique_ptr<TAlien> CreateEnemy(std::uint8_t kind) {
    switch (kind) {
        case EnemyKindFlyer: return std::make_unique<TBonusFlyer>();
        case EnemyKindBoss: return std::make_unique<TBoss>();
        default: return nullptr;
    }
}

}  // namespace

// ---- TBonusFlyer ----

void TBonusFlyer::Spawn(std::uint16_t x, std::uint16_t y) {
    X = x;
    Y = y;
    HomeY = y;
    HomeX = x;
    Width = 24;
    Height = 15;
    Angle = static_cast<std::uint16_t>(Random(360));
    HitPoints = 15;
}

void TBonusFlyer::Move() {
    if (++Angle == 360) Angle = 0;
    Y = TruncToU16(SinDegrees(8 * Angle) * 40.0 + HomeY);
    X = TruncToU16(CosDegrees(Angle) * 100.0 + HomeX);
}

void TBonusFlyer::Draw(std::int32_t sx, std::int32_t sy) { BltSprite(sx, sy, BonusFlyerSurface); }

void TBonusFlyer::Killed() {
    Hero.Score += 150;
    PlaySound(ExplosionSound);
}

void TBonusFlyer::Touched() {
    Hero.Energy -= 2;
    PlaySound(HitSound);
}

// ---- TBonus ----

void TBonus::Spawn(std::uint16_t x, std::uint16_t y) {
    X = x;
    Y = y;
    Width = 14;
    Height = 13;
    Kind = static_cast<std::uint8_t>(1 + Random(2));
}

void TBonus::Move() { --Y; }

void TBonus::Draw(std::int32_t sx, std::int32_t sy) {
    const TRect source = Kind == BonusLaser ? TRect{28, 0, 42, 13} : TRect{0, 0, 14, 13};
    BltSprite(sx, sy, PowerUpSurface, source);
}

void TBonus::Killed() {}

void TBonus::Touched() {
    Hero.Score += 100;
    if (Kind == BonusLaser) {
        PlaySound(LaserBonusSound);
        if (auto* laser = dynamic_cast<Tlaser*>(Hero.Weapon)) {
            if (laser->Power < MaxPower) ++laser->Power;
        } else {
            Laser.Power = 0;
            Hero.Weapon = &Laser;
        }
    } else if (Kind == BonusEnergy) {
        PlaySound(EnergySound);
        Hero.Energy = FullEnergy;
    }
    Dead = true;
}

// ---- TBoss ----

void TBoss::Spawn(std::uint16_t x, std::uint16_t y) {
    X = x;
    Y = y;
    HomeY = y;
    HomeX = x;
    Width = 120;
    Height = 74;
    HitPoints = 200;
    Sweeping = true;
    Diving = false;
    StepX = -5;
    TargetX = x - 100;
}

void TBoss::Move() {
    const auto x = [this] { return static_cast<std::int32_t>(X); };
    const auto y = [this] { return static_cast<std::int32_t>(Y); };
    if (Sweeping) {
        if (std::abs(x() - TargetX) >= 8) {
            X = static_cast<std::uint16_t>(x() + StepX);
        } else {
            Sweeping = false;
            Diving = true;
            TargetY = Hero.Y - 30;
        }
    } else if (Diving) {
        // Y is 16 bits: a target above the boss is only reached after the
        // wrap past 65535.
        if (std::abs(y() - TargetY) < 8) {
            Diving = false;
        } else {
            Y = static_cast<std::uint16_t>(y() + 5);
        }
    } else if (std::abs(y() - HomeY) < 8) {
        Sweeping = true;
        TargetX = Hero.X - 30;
        StepX = x() < Hero.X ? 3 : -3;
    } else {
        Y = static_cast<std::uint16_t>(y() - 3);
    }
    if (std::abs(static_cast<std::int64_t>(x()) - Hero.X) > 200) {
        Spawn(static_cast<std::uint16_t>(HomeX), static_cast<std::uint16_t>(HomeY));
    }
}

void TBoss::Draw(std::int32_t sx, std::int32_t sy) { BltSprite(sx, sy, BossSurface, TRect{0, 0, 120, 74}); }

void TBoss::Touched() {
    Hero.Energy -= 4;
    PlaySound(HitSound);
}

void TBoss::Killed() {
    Hero.Score += 5000;
    PlaySound(ExplosionSound);
    PlaySound(LevelDoneSound);
    DelayedAction = BossDefeated;
    StopMusic();
    ActionCountdown = 60;
    LevelNumber = 1;
}

void BossDefeated() {
    Hero.Lives = 0;
    Hero.LoseLife();
    StartMusic("mdat.Z2_Title");
}

// ---- TEnemyEngine ----

namespace {

// A bonus as new: a collected one when there is one, its state reset.
std::unique_ptr<TAlien> SpareBonus(TEnemyEngine& engine) {
    if (engine.SpareBonuses.empty()) return std::make_unique<TBonus>();
    std::unique_ptr<TAlien> bonus = std::move(engine.SpareBonuses.back());
    engine.SpareBonuses.pop_back();
    static_cast<TBonus&>(*bonus) = TBonus{};
    return bonus;
}

}  // namespace

void Init(TEnemyEngine& engine, const TLevel& level) {
    engine.Items.clear();
    // Room for every enemy and a flyer's bonus on the way in as the flyer
    // goes out, and a bonus made now for every flyer: play allocates nothing.
    engine.Items.reserve(level.EnemyCount + 1);
    std::size_t flyers = 0;
    for (std::size_t i = 0; i < level.EnemyCount && i < level.EnemySpawns.size(); ++i) {
        const auto& spawn = level.EnemySpawns[i];
        // An entry of an unknown kind has no enemy class: it is left out.
        auto enemy = CreateEnemy(spawn.Kind);
        if (!enemy) continue;
        enemy->Spawn(spawn.X, spawn.Y);
        if (dynamic_cast<TBonusFlyer*>(enemy.get())) ++flyers;
        engine.Items.push_back(std::move(enemy));
    }
    engine.SpareBonuses.reserve(flyers);
    while (engine.SpareBonuses.size() < flyers) engine.SpareBonuses.push_back(std::make_unique<TBonus>());
}

void Update(TEnemyEngine& engine, std::int32_t scrollX, std::int32_t scrollY) {
    if (engine.Items.empty()) return;

    // Removal: the last element fills the hole, so a destroyed flyer is
    // replaced in its own slot by the bonus it drops. The loop stops at the
    // end of the list, also when the hole was the last slot.
    std::size_t i = 0;
    while (i < engine.Items.size()) {
        TAlien& enemy = *engine.Items[i];
        if (!enemy.Dead) {
            ++i;
            continue;
        }
        if (dynamic_cast<TBonusFlyer*>(&enemy)) {
            std::unique_ptr<TAlien> bonus = SpareBonus(engine);
            bonus->Spawn(enemy.X, enemy.Y);
            engine.Items.push_back(std::move(bonus));
        }
        enemy.Killed();
        if (dynamic_cast<TBonus*>(&enemy)) engine.SpareBonuses.push_back(std::move(engine.Items[i]));
        engine.Items[i] = std::move(engine.Items.back());
        engine.Items.pop_back();
    }

    for (std::size_t k = 0; k < engine.Items.size(); ++k) {
        TAlien& enemy = *engine.Items[k];
        const std::int32_t sx = enemy.X + scrollX;
        const std::int32_t sy = enemy.Y + scrollY;
        enemy.Active = !(sx < WindowLeft || sx > WindowRight || sy < WindowTop || sy > WindowBottom);
        if (enemy.Active) enemy.Move();
    }
}

void Draw(const TEnemyEngine& engine, std::int32_t scrollX, std::int32_t scrollY) {
    for (const auto& item : engine.Items) {
        TAlien& enemy = *item;
        if (enemy.Active) enemy.Draw(enemy.X + scrollX, enemy.Y + scrollY);
    }
}

void CheckHero(const TEnemyEngine& engine, const TRect& heroBox) {
    for (const auto& item : engine.Items) {
        TAlien& enemy = *item;
        if (enemy.Active && RectsMeet(heroBox, enemy.Box())) enemy.Touched();
    }
}

void CheckShots(const TEnemyEngine& engine, Tweapon& weapon) {
    if (engine.Items.empty() || weapon.ShotCount == 0) return;
    for (const auto& item : engine.Items) {
        TAlien& enemy = *item;
        if (!enemy.Active || dynamic_cast<TBonus*>(&enemy)) continue;
        const std::int32_t shots = weapon.ShotCount;
        for (std::int32_t j = 0; j < shots; ++j) {
            TShot& shot = weapon.Shots[j];
            if (shot.Spent || !RectsMeet(ShotBox(shot), enemy.Box())) continue;
            shot.Spent = 1;
            enemy.HitPoints = static_cast<std::int16_t>(enemy.HitPoints - weapon.Damage[weapon.PowerIndex()]);
            if (enemy.HitPoints <= 0) enemy.Dead = true;
            PlaySound(ShortExplosionSound);
        }
    }
}
