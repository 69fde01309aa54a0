/*
 * Builds seeded two-dimensional gradient noise and paints it into a square sheet of one or four
 * soft round sprites. The constructor shuffles a byte table, Noise hashes the corners of a lattice
 * cell through it and blends their gradients, and Fractal sums Noise at rising frequencies.
 * MakePerlinSpriteImage then lets that sum eat into a radial falloff and stores the result as
 * alpha. The table is only read after construction, and settings are clamped or replaced by
 * defaults before use.
 */
#include "scene/effects/perlin_noise.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "scene/effects/effects_random.h"

namespace scene::effects {

namespace {

// The slope and the curvature are both zero at 0 and 1, so neighbouring lattice cells join without
// creases. Fade(0.5) is 0.5.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float Gradient(std::uint8_t hash, float x, float y) {
    // Eight directions around the circle.
    switch (hash & 7) {
        case 0: return x + y;
        case 1: return x - y;
        case 2: return -x + y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}

float SmoothStep(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

// Shuffles the numbers 0 to 255 by swapping each slot, from the top down, with a random one at or
// below it, so every byte value still occurs exactly once.
TPerlinNoise::TPerlinNoise(std::uint32_t seed) {
    std::array<std::uint8_t, 256> base{};
    std::iota(base.begin(), base.end(), std::uint8_t{0});
    TEffectsRandom random(seed);
    for (int i = 255; i > 0; --i)
        std::swap(base[static_cast<std::size_t>(i)], base[random.NextBits() % static_cast<std::uint32_t>(i + 1)]);
    // The table is stored twice so that Noise needs no wrapping: its largest index is 255 + 256 =
    // 511.
    for (std::size_t i = 0; i < 512; ++i) permutation_[i] = base[i & 255];
}

float TPerlinNoise::Noise(float x, float y) const {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.0f;
    const float fx = std::floor(x), fy = std::floor(y);
    // The mask also wraps negative cells correctly, -1 becoming 255, so the pattern runs on across
    // zero and repeats every 256 units.
    const int xi = static_cast<int>(static_cast<long long>(fx) & 255),
              yi = static_cast<int>(static_cast<long long>(fy) & 255);
    const float dx = x - fx, dy = y - fy;
    auto hash = [this](int a, int b) {
        return permutation_[static_cast<std::size_t>(permutation_[static_cast<std::size_t>(a)] + b)];
    };
    // Each corner gets the offset measured from itself, hence the - 1.0f on the far sides. A
    // gradient is zero at its own corner, so the noise is 0 at whole coordinates.
    const float n00 = Gradient(hash(xi, yi), dx, dy);
    const float n10 = Gradient(hash(xi + 1, yi), dx - 1.0f, dy);
    const float n01 = Gradient(hash(xi, yi + 1), dx, dy - 1.0f);
    const float n11 = Gradient(hash(xi + 1, yi + 1), dx - 1.0f, dy - 1.0f);
    const float u = Fade(dx), v = Fade(dy);
    const float a = n00 + (n10 - n00) * u;
    const float b = n01 + (n11 - n01) * u;
    return std::clamp((a + (b - a) * v) * 0.7071f, -1.0f, 1.0f);
}

// Dividing by the summed weights keeps the result in the -1..1 range of Noise; four octaves weigh
// 1 + 0.5 + 0.25 + 0.125 = 1.875. An octave count below 1 is taken as 1, so the divisor is never
// zero.
float TPerlinNoise::Fractal(float x, float y, int octaves) const {
    float sum = 0.0f, weight = 1.0f, total = 0.0f, frequency = 1.0f;
    for (int i = 0; i < std::max(1, octaves); ++i) {
        sum += Noise(x * frequency, y * frequency) * weight;
        total += weight;
        weight *= 0.5f;
        frequency *= 2.0f;
    }
    return sum / total;
}

formats::Image MakePerlinSpriteImage(const TPerlinSpriteSettings& settings) {
    // The setting is an exponent: 9 gives 512 pixels, and the clamp keeps the side between 2 and
    // 1024.
    const int size = 1 << std::clamp(settings.texMapSize, 1, 10);
    const int columns = std::clamp(settings.columns, 1, 2);
    const int cell = std::max(1, size / columns);
    const int smoothness = std::clamp(settings.smoothness, 0, 8);
    const float amplitude = std::clamp(settings.noiseAmplitude, 0.0f, 100.0f) / 100.0f;
    // Feature size is given for a 512-pixel map; smaller maps keep the look.
    const float scale = std::isfinite(settings.noiseScale) && settings.noiseScale > 0.0f ? settings.noiseScale : 100.0f;
    // Counts noise units across one cell, whatever its pixel size: a scale of 100 gives 5.12.
    const float featuresAcross = 512.0f / scale;
    const float gamma = std::isfinite(settings.gamma) && settings.gamma > 0.0f ? settings.gamma : 1.0f;
    const float brightness = std::isfinite(settings.brightness) ? std::max(0.0f, settings.brightness) : 1.0f;
    const TPerlinNoise noise(settings.noiseSeed);

    formats::Image image;
    image.width = image.height = size;
    image.pixels.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int cx = std::min(x / cell, columns - 1), cy = std::min(y / cell, columns - 1);
            const int spriteIndex = cy * columns + cx;
            // Position inside the cell, -1..1 from its centre.
            const float u = (static_cast<float>(x - cx * cell) + 0.5f) / static_cast<float>(cell) * 2.0f - 1.0f;
            const float v = (static_cast<float>(y - cy * cell) + 0.5f) / static_cast<float>(cell) * 2.0f - 1.0f;
            // Reaches 0 on the circle that touches the cell's sides, so the corners stay clear and
            // neighbouring sprites do not run together.
            float falloff = std::clamp(1.0f - std::sqrt(u * u + v * v), 0.0f, 1.0f);
            // Each pass steepens the ramp but leaves 0, 0.5 and 1 in place; 0.25 becomes about
            // 0.156.
            for (int i = 0; i < smoothness; ++i) falloff = SmoothStep(falloff);
            // Each sprite reads a different stretch of the noise plane.
            const float nx = (u * 0.5f + 0.5f) * featuresAcross + 37.0f * static_cast<float>(spriteIndex);
            const float ny = (v * 0.5f + 0.5f) * featuresAcross + 71.0f * static_cast<float>(spriteIndex);
            const float n = noise.Fractal(nx, ny, 4) * 0.5f + 0.5f;  // 0..1
            float intensity = falloff * (1.0f - amplitude * n) * brightness;
            // Clamping comes first because a negative base would turn pow into NaN. A gamma above
            // 1 lifts the middle: 0.25 at gamma 2 becomes 0.5, stored as 128.
            intensity = std::pow(std::clamp(intensity, 0.0f, 1.0f), 1.0f / gamma);
            const auto byte = static_cast<std::uint8_t>(std::lround(intensity * 255.0f));
            std::uint8_t* pixel = &image.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                                                 static_cast<std::size_t>(x)) *
                                                4];
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = byte;
        }
    return image;
}

}  // namespace scene::effects
