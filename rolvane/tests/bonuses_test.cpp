/*
 * Checks the random generator's arithmetic first, then the gem places that follow from it: once a
 * seed is fixed, the drawn number and so the speed gem's place are known in advance.
 */
#include <cstdint>
#include <utility>

#include <gtest/gtest.h>

#include "game_fixture.h"
#include "uBrilliantBonuses.h"

namespace rolvane::test {
namespace {

// The expected seeds fit seed * 134775813 + 1 modulo 2^32, and the result is the high word of the
// new seed times the range: 4160191484 * 10 / 2^32 is 9.69, so 9. Seed 32 shows the wrap:
// 4312826017 less 2^32 is 17858721.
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

TEST(BrilliantBonuses, GemsTakeTheirPlacesAndTheSpeedGemTheOneTheRandomNumberPicks) {
    // The speed gem's place for each random number r from 0 to 9.
    const std::pair<float, float> places[10] = {{105, 15},  {90, 15},   {105, -10}, {125, -10}, {92, -17},
                                                {120, -25}, {155, -10}, {85, -25},  {137, -12}, {115, 0}};
    for (int r = 0; r < 10; ++r) {
        // A seed whose first number is r.
        std::uint32_t seed = 0;
        // Ends only when a seed fits; for r = 0 the very first one, 0, does.
        for (;; ++seed) {
            TRandomGenerator random;
            random.Seed = seed;
            if (random.Random(10) == r) break;
        }
        scene::TGLDummyCube power, jump, speed;
        TBrilliantBonuses bonuses(power, jump, speed, [seed] { return seed; });
        EXPECT_EQ(jump.Position, glm::vec3(140.0f, 15.0f, 0.0f));
        EXPECT_EQ(power.Position, glm::vec3(115.0f, -7.0f, 0.0f));
        EXPECT_EQ(speed.Position, glm::vec3(places[r].first, places[r].second, 0.0f)) << "r = " << r;
        // None of the ten places is the origin, so the next check passes only if PlaceSpeedGem
        // sets the position again.
        speed.Position = {};
        bonuses.PlaceSpeedGem(speed);
        EXPECT_EQ(speed.Position, glm::vec3(places[r].first, places[r].second, 0.0f)) << "placed anew, r = " << r;
    }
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
