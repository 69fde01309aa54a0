/*
 * Puts two gems at fixed places and draws the speed gem's from a table, reseeding before each draw
 * so that only the seed decides it.
 */
#include "uBrilliantBonuses.h"

#include <chrono>
#include <utility>

namespace rolvane {

TBrilliantBonuses::TBrilliantBonuses(scene::TGLBaseSceneObject& powerGem, scene::TGLBaseSceneObject& jumpGem,
                                     scene::TGLBaseSceneObject& speedGem, SeedSource seedSource)
    : seedSource_(std::move(seedSource)) {
    jumpGem.Position = {kJumpGemPlace.x, kJumpGemPlace.y, 0.0f};
    powerGem.Position = {kPowerGemPlace.x, kPowerGemPlace.y, 0.0f};
    PlaceSpeedGem(speedGem);
}

void TBrilliantBonuses::PlaceSpeedGem(scene::TGLBaseSceneObject& gem) {
    random_.Seed = seedSource_();
    // Random(10) gives 0 to 9, inside the table; seed 0 steps to 1 and picks entry 0.
    const TGemPlace& place = kSpeedGemPlaces[random_.Random(10)];
    gem.Position = {place.x, place.y, 0.0f};
    gem.SnapStepFrame();
}

std::uint32_t TBrilliantBonuses::ClockSeed() {
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // The cast keeps the low 32 bits, the fastest-changing ones.
    return static_cast<std::uint32_t>(ticks);
}

}  // namespace rolvane
