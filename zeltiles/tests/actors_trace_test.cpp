/*
 * Builds one small game state with known values and compares the JSON written for it with literal
 * text, which pins the field names, their order and the way flags are written.
 */
#include <gtest/gtest.h>

#include "Aliens.h"
#include "Weaponry.h"
#include "actors_test_support.h"
#include "common/json_writer.h"
#include "defs.h"
#include "level.h"
#include "trace_game_state.h"
#include "zelvoran.h"

namespace {

TEST(ActorsTrace, WritesCameraHeroLevelLaserAndEnemiesInSlotOrder) {
    ResetActors();
    LoadLevelSource("start 40 50\ncrystal 1 1\ncrystal 2 2\nboss 300 20\nflyer 10 10\n");
    CreateHeroAtStart();
    Init(EnemyEngine, Level);
    // Enemies take their slots in source order, so slot 1 is the flyer.
    EnemyEngine.Items[1]->Dead = true;
    // The flyer becomes a bonus in slot 1; the boss, 260 pixels from the
    // hero, is sent straight back home by its first move.
    Update(EnemyEngine, 0, 0);
    Laser.Power = 2;
    Laser.Fire(100, 60, DirectionWest);
    Laser.Shots[0].Spent = 1;
    ScrollX = -7;
    ScrollY = -3;

    common::JsonWriter json;
    json.beginObject();
    WriteGameStateTrace(json);
    json.endObject();
    const std::string& line = json.str();
    // The score of 150 comes from the flyer destroyed in Update, and Spent, set to 1 above, is
    // written as true. The compared text stops before the bonus's position; its last fields are
    // searched for separately below.
    const std::string expectedStart =
        "{\"ScrollX\":-7,\"ScrollY\":-3,"
        "\"Hero\":{\"X\":40,\"Y\":50,\"VelY\":0,\"Pose\":1,\"Facing\":1,\"OnGround\":true,\"JumpTime\":12,"
        "\"WalkFrame\":1,\"FireCooldown\":0,\"Lives\":3,\"Energy\":100,\"Score\":150,\"Crystals\":0,\"Time\":499},"
        "\"Level\":{\"StartX\":40,\"StartY\":50,\"CrystalCount\":2},"
        "\"Laser\":{\"Power\":2,\"Shots\":[{\"X\":53,\"Y\":47,\"DX\":-24,\"Spent\":true}]},"
        "\"Enemies\":[{\"Kind\":\"TBoss\",\"X\":300,\"Y\":20,\"HitPoints\":200,\"Active\":true,\"Dead\":false},"
        "{\"Kind\":\"TBonus\",\"X\":";
    EXPECT_EQ(line.substr(0, expectedStart.size()), expectedStart);
    EXPECT_NE(line.find("\"HitPoints\":0,\"Active\":true,\"Dead\":false}],"), std::string::npos) << line;
}

}  // namespace
