/*
 * Writes the game's part of a trace line from the global game objects into the caller's JSON
 * writer. The plain fields land in whatever object the caller has open, so one must be open
 * already. Each helper opens its own key and closes it again, which lets the next one continue at
 * the same level; the flow fields come last.
 */
#include "trace_game_state.h"

#include "Aliens.h"
#include "Weaponry.h"
#include "defs.h"
#include "flow_trace.h"
#include "level.h"
#include "zelvoran.h"

namespace {

// A cast also succeeds for a class derived from the one asked for, so a derived class must be
// tested before its base. What matches none of them is reported as TAlien.
const char* EnemyKindName(const TAlien& enemy) {
    if (dynamic_cast<const TBonusFlyer*>(&enemy)) return "TBonusFlyer";
    if (dynamic_cast<const TBonus*>(&enemy)) return "TBonus";
    if (dynamic_cast<const TBoss*>(&enemy)) return "TBoss";
    return "TAlien";
}

void WriteHero(common::JsonWriter& json) {
    json.key("Hero").beginObject();
    json.field("X", Hero.X).field("Y", Hero.Y).field("VelY", Hero.VelY);
    json.field("Pose", Hero.Pose).field("Facing", Hero.Facing).field("OnGround", Hero.OnGround);
    json.field("JumpTime", Hero.JumpTime).field("WalkFrame", Hero.WalkFrame);
    json.field("FireCooldown", Hero.FireCooldown).field("Lives", Hero.Lives).field("Energy", Hero.Energy);
    json.field("Score", Hero.Score).field("Crystals", Hero.Crystals).field("Time", Hero.Time);
    json.endObject();
}

void WriteLaser(common::JsonWriter& json) {
    json.key("Laser").beginObject();
    json.field("Power", Laser.Power);
    json.key("Shots").beginArray();
    // The second bound keeps the index inside the vector should ShotCount ever be larger than it.
    for (std::int32_t i = 0; i < Laser.ShotCount && i < static_cast<std::int32_t>(Laser.Shots.size()); ++i) {
        const TShot& shot = Laser.Shots[i];
        json.beginObject()
            .field("X", shot.X)
            .field("Y", shot.Y)
            .field("DX", shot.DX)
            .field("Spent", shot.Spent != 0)
            .endObject();
    }
    json.endArray();
    json.endObject();
}

void WriteEnemies(common::JsonWriter& json) {
    json.key("Enemies").beginArray();
    // Nothing is filtered: dead and inactive enemies are written too while they are in the list.
    // The items are dereferenced unchecked, so none may be null.
    for (const auto& item : EnemyEngine.Items) {
        const TAlien& enemy = *item;
        json.beginObject()
            .field("Kind", EnemyKindName(enemy))
            .field("X", enemy.X)
            .field("Y", enemy.Y)
            .field("HitPoints", enemy.HitPoints)
            .field("Active", enemy.Active)
            .field("Dead", enemy.Dead)
            .endObject();
    }
    json.endArray();
}

}  // namespace

void WriteGameStateTrace(common::JsonWriter& json) {
    json.field("ScrollX", ScrollX).field("ScrollY", ScrollY);
    WriteHero(json);
    json.key("Level")
        .beginObject()
        .field("StartX", Level.StartX)
        .field("StartY", Level.StartY)
        .field("CrystalCount", Level.CrystalCount)
        .endObject();
    WriteLaser(json);
    WriteEnemies(json);
    WriteFlowTrace(json);
}
