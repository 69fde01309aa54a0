#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "game_fixture.h"
#include "uBrilliantBonuses.h"

namespace rolvane::test {
namespace {

TEST(RandomGenerator, StepsTheSeedAndTakesTheHighWord) {
    struct Case {
        std::uint32_t seed;
        std::uint32_t nextSeed;
        int r;
    } cases[] = {{0u, 1u, 0}, {0xFFFFFFFFu, 4160191484u, 9}, {0x80000000u, 0x80000001u, 5}, {32u, 17858721u, 0}};
    for (const Case& c : cases) {
        TRandomGenerator random;
        random.Seed = c.seed;
        const int r = random.Random(10);
        EXPECT_EQ(random.Seed, c.nextSeed);
        EXPECT_EQ(r, c.r);
    }
}

TEST(BrilliantBonuses, GemsTakeTheirPlacesAndTheSpeedGemOneOfTen) {
    scene::TGLDummyCube power, jump, speed;
    std::uint32_t counter = 0;
    TBrilliantBonuses bonuses(power, jump, speed, [&counter] { return counter += 7919u; });
    EXPECT_EQ(jump.Position, glm::vec3(140.0f, 15.0f, 0.0f));
    EXPECT_EQ(power.Position, glm::vec3(115.0f, -7.0f, 0.0f));
    std::set<std::pair<float, float>> table;
    for (const TGemPlace& p : kSpeedGemPlaces) table.insert({p.x, p.y});
    std::set<std::pair<float, float>> seen;
    for (int i = 0; i < 300; ++i) {
        bonuses.PlaceSpeedGem(speed);
        EXPECT_EQ(speed.Position.z, 0.0f);
        EXPECT_TRUE(table.count({speed.Position.x, speed.Position.y}));
        EXPECT_GE(speed.Position.x, 85.0f);
        EXPECT_LE(speed.Position.x, 155.0f);
        EXPECT_GE(speed.Position.y, -25.0f);
        EXPECT_LE(speed.Position.y, 15.0f);
        seen.insert({speed.Position.x, speed.Position.y});
    }
    EXPECT_EQ(seen.size(), 10u);
}

TEST(BrilliantBonuses, SameSeedGivesTheSamePlace) {
    scene::TGLDummyCube power, jump, speed;
    TBrilliantBonuses bonuses(power, jump, speed, [] { return 12345u; });
    const glm::vec3 first = speed.Position;
    bonuses.PlaceSpeedGem(speed);
    EXPECT_EQ(speed.Position, first);
}

}  // namespace
}  // namespace rolvane::test
