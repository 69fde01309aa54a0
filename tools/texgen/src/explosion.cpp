/*
 * Paints an animated fireball into a grid of square cells, one moment of the blast per cell.
 * ExplosionSheet clears the canvas, places the cells and turns the frame number into a time t from
 * 0 to 1; DrawFrame derives size, heat, smoke and flash from t and layers them per pixel, then
 * adds sparks. No state passes between frames: they match up because they share one seed and
 * differ only in t.
 */
#include "explosion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace texgen {
namespace {

// Heat 0..1 to fire colours: black, deep red, orange, yellow, white.
Color FireRamp(float heat) {
    const Color stops[] = {{0, 0, 0}, {0.45f, 0.05f, 0.0f}, {0.95f, 0.38f, 0.05f}, {1.0f, 0.8f, 0.25f}, {1, 1, 0.9f}};
    heat = std::clamp(heat, 0.0f, 1.0f) * 4;
    // Five stops make four segments. The cap lets full heat reach the last stop without reading
    // past the array; a heat of 0.6 becomes 2.4, which is 40 % from orange to yellow.
    const int i = std::min(static_cast<int>(heat), 3);
    return Mix(stops[i], stops[i + 1], heat - i);
}

// Writes with at(), so the caller must make sure that the cell lies wholly inside the canvas.
void DrawFrame(Canvas& canvas, int originX, int originY, int size, float t, std::uint32_t seed) {
    constexpr float kPi = std::numbers::pi_v<float>;
    const float radius = 0.16f + 0.28f * (1 - std::pow(1 - t, 3.0f));  // swells fast, then slows
    const float heat = std::max(0.0f, 1.0f - t * 1.6f);                // fire cools in the first 60 %
    // Smoke builds up over the first third and thins to nothing at t = 1.
    const float smoke = std::clamp(t * 3.0f, 0.0f, 1.0f) * std::pow(1 - t, 1.1f);
    const float flash = std::max(0.0f, 1.0f - t * 12.0f);  // the first few frames
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size - 0.5f, v = (y + 0.5f) / size - 0.5f;
            const float distance = std::hypot(u, v);
            // A turn mapped to 0..1. The jump from 1 back to 0 on the left side leaves no seam,
            // because TileNoise repeats at that distance.
            const float angle = std::atan2(v, u) / (2 * kPi) + 0.5f;
            // Billows: the edge wobbles with the angle and churns over time.
            const float billow = TileNoise(angle, t * 0.8f, 9, 4, seed);
            // The noise moves the edge between 0.65 and 1.25 times the radius.
            const float edge = radius * (0.65f + 0.6f * billow);
            const float inside = 1 - distance / std::max(edge, 1e-3f);
            const float churn = std::clamp(
                (TileNoise(u * 0.9f + 0.5f + t * 0.15f, v * 0.9f + 0.5f - t * 0.25f, 8, 5, seed + 7) - 0.5f) * 1.8f +
                    0.5f,
                0.0f, 1.0f);
            Color out{0, 0, 0};
            // Inside is negative beyond the edge, and raising that to the power 0.6 would give
            // NaN.
            if (inside > 0) {
                const float core = std::pow(inside, 0.6f) * (0.55f + 0.7f * churn);
                out = FireRamp(core * (heat * 1.2f + 0.05f));
                // Smoke: grey-brown puffs that take over as the fire cools.
                const float puff = std::clamp((churn - 0.35f) * 2.2f, 0.0f, 1.0f) * std::min(1.0f, inside * 3);
                const Color grey{0.42f, 0.37f, 0.33f};
                out = {out.r + grey.r * puff * smoke, out.g + grey.g * puff * smoke, out.b + grey.b * puff * smoke};
            }
            // The soft halo and the opening flash.
            const float halo = std::exp(-distance * distance / (radius * radius * 0.9f)) * heat * 0.35f;
            const float flashGlow = std::exp(-distance * distance / 0.02f) * flash;
            // A thin shock ring runs ahead of the fireball early on.
            const float ringRadius = radius * (1.0f + 2.5f * t);
            // The ring starts at strength 0.6 and is gone by t = 0.2, when it stands at 1.5 times
            // the radius.
            const float shock =
                std::exp(-std::pow((distance - ringRadius) / 0.012f, 2.0f)) * std::max(0.0f, 0.6f - t * 3.0f);
            out = {out.r + halo * 1.0f + flashGlow + shock, out.g + halo * 0.45f + flashGlow + shock * 0.8f,
                   out.b + halo * 0.1f + flashGlow * 0.85f + shock * 0.6f};
            // Everything fades to black at the end.
            const float fade = std::min(1.0f, (1 - t) * 4.0f);
            // Fade stays at 1 until t = 0.75, then falls to 0 at the end. Sums above 1 are left
            // for toImage to clamp.
            canvas.at(originX + x, originY + y) = {out.r * fade, out.g * fade, out.b * fade};
        }
    // Sparks thrown outwards in the first half.
    if (t < 0.5f)
        for (int i = 0; i < 24; ++i) {
            // Angle and speed depend on the spark's index and the seed but not on t, so a spark
            // keeps its direction from frame to frame.
            const float a = 2 * kPi * TileNoise(i * 0.37f, 0.5f, 13, 1, seed + 3) * 3;
            const float speed = 0.25f + 0.25f * TileNoise(i * 0.53f, 0.2f, 11, 1, seed + 5);
            const float r = speed * std::sqrt(t) * 0.95f + 0.05f;
            const int sx = originX + static_cast<int>((0.5f + std::cos(a) * r) * size);
            const int sy = originY + static_cast<int>((0.5f + std::sin(a) * r) * size);
            const float bright = 1 - t * 2;
            // A bright centre with dimmer neighbours. The test against the cell matters because
            // put() clips only to the canvas, and sparks would otherwise spill into the next
            // frame.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (sx + dx >= originX && sx + dx < originX + size && sy + dy >= originY &&
                        sy + dy < originY + size)
                        canvas.put(sx + dx, sy + dy, Color{1, 0.85f, 0.4f}, bright * (dx == 0 && dy == 0 ? 1 : 0.4f),
                                   Blend::Screen);
        }
}

}  // namespace

void ExplosionSheet(Canvas& canvas, int frames, int columns, int frameSize, std::uint32_t seed) {
    Fill(canvas, {0, 0, 0});
    for (int f = 0; f < frames; ++f) {
        // With 8 columns, frame 10 goes to column 2 of row 1.
        const int originX = (f % columns) * frameSize, originY = (f / columns) * frameSize;
        if (originX + frameSize > canvas.width() || originY + frameSize > canvas.height()) return;
        // The last frame gets t = 1 and is therefore black; a single frame gets t = 0, avoiding a
        // division by zero.
        DrawFrame(canvas, originX, originY, frameSize, frames > 1 ? static_cast<float>(f) / (frames - 1) : 0.0f, seed);
    }
}

}  // namespace texgen
