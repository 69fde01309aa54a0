#pragma once
// TBrilliantBonuses: puts the gems at their places and moves the speed gem
// to one of ten places, chosen afresh from the clock on every call.
#include <cstdint>
#include <functional>

#include "scene/core/scene_object.h"

namespace rolvane {

// The 32-bit linear congruential generator whose Random(n) takes the high
// word of seed × n after stepping the seed.
class TRandomGenerator {
public:
    std::uint32_t Seed = 0;
    int Random(int range) {
        Seed = Seed * 134775813u + 1u;
        return static_cast<int>((static_cast<std::uint64_t>(Seed) * static_cast<std::uint32_t>(range)) >> 32);
    }
};

struct TGemPlace {
    float x, y;
};
inline constexpr TGemPlace kJumpGemPlace{140, 15};
inline constexpr TGemPlace kPowerGemPlace{115, -7};
inline constexpr TGemPlace kSpeedGemPlaces[10] = {{105, 15},  {90, 15},   {105, -10}, {125, -10}, {92, -17},
                                                  {120, -25}, {155, -10}, {85, -25},  {137, -12}, {115, 0}};

class TBrilliantBonuses {
public:
    // Where the re-seeding takes its seed: the high-resolution clock by
    // default; replays give a counter instead.
    using SeedSource = std::function<std::uint32_t()>;

    TBrilliantBonuses(scene::TGLBaseSceneObject& powerGem, scene::TGLBaseSceneObject& jumpGem,
                      scene::TGLBaseSceneObject& speedGem, SeedSource seedSource = ClockSeed);

    void PlaceSpeedGem(scene::TGLBaseSceneObject& gem);

    static std::uint32_t ClockSeed();

private:
    SeedSource seedSource_;
    TRandomGenerator random_;
};

}  // namespace rolvane
