#pragma once
// Seeded 2D gradient (Perlin) noise and the particle sprite pictures made
// from it.
#include <array>
#include <cstdint>

#include "scene/formats/image.h"

namespace scene::effects {

class TPerlinNoise {
public:
    explicit TPerlinNoise(std::uint32_t seed);
    // About -1..1, 0 at every whole-number grid point.
    float Noise(float x, float y) const;
    // Sum of octaves, each of twice the frequency and half the weight,
    // scaled back into about -1..1.
    float Fractal(float x, float y, int octaves) const;

private:
    std::array<std::uint8_t, 512> permutation_{};
};

struct TPerlinSpriteSettings {
    int texMapSize = 6;  // picture edge = 2^texMapSize pixels (clamped to 1..10)
    int smoothness = 1;  // smoothstep passes over the radial fall-off (0..8)
    float brightness = 1.0f;
    float gamma = 1.0f;
    std::uint32_t noiseSeed = 0;
    float noiseScale = 100.0f;     // feature size, in pixels of a 512-pixel map
    float noiseAmplitude = 50.0f;  // percent of the intensity the noise may take
    int columns = 1;               // sprites per row and per column (1 or 2)
};

// White, with the intensity in alpha (the particle colours tint it); each
// sprite cell gets its own stretch of noise.
formats::Image MakePerlinSpriteImage(const TPerlinSpriteSettings& settings);

}  // namespace scene::effects
