#pragma once
// A small seeded generator, the same sequence on every platform, so that
// particle tests and replays can rely on a fixed seed.
#include <cstdint>

namespace scene::effects {

class TEffectsRandom {
public:
    explicit TEffectsRandom(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed) { state_ = seed * 2 + 1; }

    std::uint32_t NextBits() {
        // splitmix64: good enough spread for visual jitter, trivially portable.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
    }
    // Uniform in [0, 1).
    float Next() { return static_cast<float>(NextBits() >> 8) * (1.0f / 16777216.0f); }
    // Uniform in [-1, 1).
    float NextSigned() { return Next() * 2.0f - 1.0f; }

private:
    std::uint64_t state_ = 1;
};

}  // namespace scene::effects
