#pragma once
// The one random generator of the game: uniform integers 0..n-1.
#include <cstdint>

// Seeds from the clock.
void Randomize();
void SeedRandom(std::uint32_t seed);
// 0 when n <= 0.
std::int32_t Random(std::int32_t n);
