/*
 * Checks the global Laser through its own calls and fields: the fixed tables, where a shot starts,
 * how shots fly and when they are removed. The fixture resets the actors before each test, since
 * all tests work on the same Laser. Most tests fire or place shots by hand, call DrawShots, which
 * also moves them, and compare the positions left over.
 */
#include <gtest/gtest.h>

#include "Weaponry.h"
#include "actors_test_support.h"
#include "defs.h"

namespace {

class WeaponTest : public ::testing::Test {
protected:
    void SetUp() override { ResetActors(); }

    // Goes by ShotCount, not by the vector's size, so a test that fills Shots by hand has to set
    // ShotCount as well.
    static std::vector<std::int32_t> ShotXs() {
        std::vector<std::int32_t> xs;
        for (std::int32_t i = 0; i < Laser.ShotCount; ++i) xs.push_back(Laser.Shots[i].X);
        return xs;
    }
};

TEST_F(WeaponTest, LaserTables) {
    EXPECT_EQ(Laser.Speed, 24);
    EXPECT_EQ(Laser.Power, 0);
    EXPECT_EQ(Laser.ImageFile, "data/Laser.bmp");
    EXPECT_EQ(Laser.Damage, (std::array<std::uint8_t, 5>{5, 10, 15, 20, 25}));
    EXPECT_EQ(Laser.WestFrames[3].left, 56);
    EXPECT_EQ(Laser.EastFrames[4].bottom, 129);
}

TEST_F(WeaponTest, ShotStartsPerPowerAndDirection) {
    const struct {
        std::uint8_t power, direction;
        std::int32_t x, y;
    } cases[] = {
        {0, DirectionEast, 100, 200 - 3},  {0, DirectionWest, 100 - 47, 200 - 3},
        {1, DirectionEast, 100, 200 - 9},  {1, DirectionWest, 100 - 47, 200 - 9},
        {2, DirectionEast, 100, 200 - 13}, {2, DirectionWest, 53, 200 - 13},
        {3, DirectionEast, 100, 200 - 16}, {3, DirectionWest, 100 - 39, 200 - 16},
        {4, DirectionEast, 100, 200 - 19}, {4, DirectionWest, 100 - 47, 200 - 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.power) << "/" << int(c.direction));
        // Starting anew drops the previous case's shot, so that ShotCount can be exactly 1 below.
        Laser.Create();
        Laser.Power = c.power;
        // Empties the list of noted sounds, so that the last check sees only what Fire started.
        TakeSounds();
        Laser.Fire(100, 200, c.direction);
        ASSERT_EQ(Laser.ShotCount, 1);
        EXPECT_EQ(Laser.Shots[0].X, c.x);
        EXPECT_EQ(Laser.Shots[0].Y, c.y);
        EXPECT_EQ(Laser.Shots[0].DX, c.direction == DirectionEast ? 24 : -24);
        EXPECT_EQ(Laser.Shots[0].Spent, 0);
        EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound\\Z_shot_laser.wav"});
    }
}

TEST_F(WeaponTest, ShotsMoveAfterBeingDrawnAndLeaveBeyondTheirEdge) {
    // World x 1100 is now screen x 100, so both moves stay far from the edges.
    ScrollX = -1000;
    Laser.Power = 2;
    Laser.Fire(1100, 0, DirectionEast);
    EXPECT_EQ(ShotXs(), std::vector<std::int32_t>{1100});
    Laser.DrawShots();
    EXPECT_EQ(ShotXs(), std::vector<std::int32_t>{1124});
    Laser.DrawShots();
    EXPECT_EQ(ShotXs(), std::vector<std::int32_t>{1148});

    // East: kept while the moved screen x is 320, dropped at 321.
    const struct {
        std::int32_t startScreenX, dx;
        bool kept;
    } cases[] = {{296, 24, true}, {297, 24, false}, {-296, -24, true}, {-297, -24, false}};
    for (const auto& c : cases) {
        // ScrollX is still -1000: screen x 296 is world x 1296, and one step of 24 brings it to
        // screen x 320.
        Laser.Shots = {TShot{c.startScreenX - ScrollX, 0, c.dx, 0}};
        Laser.ShotCount = 1;
        Laser.DrawShots();
        EXPECT_EQ(Laser.ShotCount, c.kept ? 1 : 0) << c.startScreenX;
        EXPECT_EQ(Laser.Shots.size(), static_cast<std::size_t>(Laser.ShotCount));
    }
}

TEST_F(WeaponTest, SpentShotsAreRemovedByMovingTheLastIntoTheHole) {
    const struct {
        int spent;
        std::vector<std::int32_t> after;
    } cases[] = {{1, {24, 224}}, {0, {224, 124}}, {2, {24, 124}}};
    for (const auto& c : cases) {
        // With shot 0 spent, the shot at 200 takes its slot and still moves once in the same call,
        // giving 224 before 124.
        Laser.Shots = {TShot{0, 0, 24, 0}, TShot{100, 0, 24, 0}, TShot{200, 0, 24, 0}};
        Laser.ShotCount = 3;
        Laser.Shots[c.spent].Spent = 1;
        Laser.DrawShots();
        EXPECT_EQ(ShotXs(), c.after) << "spent " << c.spent;
    }
}

TEST_F(WeaponTest, NoShotsNothingChanges) {
    Laser.DrawShots();
    EXPECT_EQ(Laser.ShotCount, 0);
    EXPECT_TRUE(Laser.Shots.empty());
}

TEST_F(WeaponTest, TheLatestDirectionRulesEveryShotsFrameButNotItsFlight) {
    // At power 0 the west shot starts at 100 - 47 = 53, the east shot at 100.
    Laser.Fire(100, 100, DirectionEast);
    Laser.Fire(100, 100, DirectionWest);
    EXPECT_EQ(Laser.Direction, DirectionWest);
    Laser.DrawShots();
    // The eastbound beam is drawn with the west frame but keeps flying east.
    EXPECT_EQ(ShotXs(), (std::vector<std::int32_t>{124, 53 - 24}));
}

}  // namespace
