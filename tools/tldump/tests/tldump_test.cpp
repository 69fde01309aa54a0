/*
 * Checks LevelToJson on levels built in memory, without parsing a file. The whole output string is
 * compared, so a change in key order, spacing or naming fails here as well as a wrong value.
 */
#include <gtest/gtest.h>

#include "level_json.h"

namespace {

TEST(TldumpJson, ListsEveryEntryWithNamesAndTheLastStart) {
    TLevelFileData level;
    level.Tiles = {{1, 2, 3, 4}};
    level.Crystals = {{40, 50}};
    // Fields are Left, Right, Top, Bottom, Kind. Two starts surround a death zone, so taking the
    // first one would give X 1, Y 3.
    level.Objects = {{1, 2, 3, 4, ObjectStart}, {0, 32, 64, 96, ObjectDeath}, {7, 8, 9, 10, ObjectStart}};
    // Kind 9 has no name and must come out as "unknown".
    level.Enemies = {{100, 200, EnemyKindFlyer}, {5, 6, 9}};
    level.TrailingBytes = 3;
    EXPECT_EQ(LevelToJson(level),
              "{\"TileCount\":1,\"CrystalCount\":1,\"ObjectCount\":3,\"EnemyCount\":2,\"TrailingBytes\":3,"
              "\"Start\":{\"X\":7,\"Y\":9},"
              "\"Tiles\":[{\"Column\":1,\"Row\":2,\"TileIndex\":3,\"Layer\":4}],"
              "\"Crystals\":[{\"X\":40,\"Y\":50}],"
              "\"Objects\":[{\"Left\":1,\"Right\":2,\"Top\":3,\"Bottom\":4,\"Kind\":1,\"KindName\":\"start\"},"
              "{\"Left\":0,\"Right\":32,\"Top\":64,\"Bottom\":96,\"Kind\":2,\"KindName\":\"death\"},"
              "{\"Left\":7,\"Right\":8,\"Top\":9,\"Bottom\":10,\"Kind\":1,\"KindName\":\"start\"}],"
              "\"Enemies\":[{\"X\":100,\"Y\":200,\"Kind\":1,\"KindName\":\"TBonusFlyer\"},"
              "{\"X\":5,\"Y\":6,\"Kind\":9,\"KindName\":\"unknown\"}]}");
}

TEST(TldumpJson, EmptyLevelHasNoStart) {
    EXPECT_EQ(LevelToJson({}),
              "{\"TileCount\":0,\"CrystalCount\":0,\"ObjectCount\":0,\"EnemyCount\":0,\"TrailingBytes\":0,"
              "\"Start\":null,\"Tiles\":[],\"Crystals\":[],\"Objects\":[],\"Enemies\":[]}");
}

}  // namespace
