#pragma once
// A floating-point RGB canvas and the painting operations of texture recipes.
// Positions and sizes are fractions of the canvas (0..1) so recipes do not
// depend on the resolution; noise and patterns tile across the edges.
#include <cstdint>
#include <vector>

#include "common/png_writer.h"

namespace texgen {

struct Color {
    float r = 0, g = 0, b = 0;
};

Color Mix(Color a, Color b, float t);

enum class Blend { Replace, Mix, Multiply, Add, Screen };

class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    Color& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const Color& at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    // Blends colour c into pixel (x, y) with the given coverage.
    void put(int x, int y, Color c, float coverage, Blend blend);
    common::RgbImage toImage() const;

private:
    int width_, height_;
    std::vector<Color> pixels_;
};

// Tileable fractal value noise in 0..1; `scale` cells across the canvas.
float TileNoise(float u, float v, int scale, int octaves, std::uint32_t seed);

struct Paint {
    Blend blend = Blend::Mix;
    float amount = 1;
};

void Fill(Canvas& c, Color color);
void Gradient(Canvas& c, bool vertical, Color from, Color to, Paint paint);
void RadialGradient(Canvas& c, float cx, float cy, float radius, Color inner, Color outer, Paint paint);
void Noise(Canvas& c, int scale, int octaves, std::uint32_t seed, Color low, Color high, Paint paint);
void Bricks(Canvas& c, int columns, int rows, float mortar, Color brick, Color mortarColor, float jitter,
            std::uint32_t seed);
void Panels(Canvas& c, int columns, int rows, float seam, Color panel, Color seamColor, bool rivets,
            std::uint32_t seed);
void Disc(Canvas& c, float cx, float cy, float rx, float ry, Color color, float softness, Paint paint);
void Ring(Canvas& c, float cx, float cy, float radius, float width, float fromDeg, float toDeg, Color color,
          Paint paint);
void Rect(Canvas& c, float x0, float y0, float x1, float y1, Color color, Paint paint);
void Triangle(Canvas& c, const float (&points)[6], Color color, Paint paint);
void Line(Canvas& c, float x0, float y0, float x1, float y1, float width, Color color, Paint paint);
void Glow(Canvas& c, float cx, float cy, float radius, Color color, float strength);
void Stripes(Canvas& c, int count, float angleDeg, float duty, Color color, Paint paint);
void Scratches(Canvas& c, int count, std::uint32_t seed, Color color, Paint paint);
void Facets(Canvas& c, int cells, std::uint32_t seed, Color dark, Color light);
void Vignette(Canvas& c, float strength);
void Sparkle(Canvas& c, int count, std::uint32_t seed, Color color);

}  // namespace texgen
