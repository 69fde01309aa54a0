#include "game_random.h"

#include <chrono>

namespace {
std::uint32_t RandSeed = 0;
}

void Randomize() {
    SeedRandom(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

void SeedRandom(std::uint32_t seed) { RandSeed = seed; }

// A linear congruential generator; the high 32 bits of seed * n give 0..n-1.
std::int32_t Random(std::int32_t n) {
    RandSeed = RandSeed * 134775813u + 1u;
    if (n <= 0) return 0;
    return static_cast<std::int32_t>((std::uint64_t(RandSeed) * std::uint32_t(n)) >> 32);
}
