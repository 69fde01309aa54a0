/*
 * Turns simple shapes and seeded noise into pixels on a float RGB canvas. A typical painter loops
 * over the pixels, takes their centres in canvas fractions from U and V, works out a colour or
 * coverage, and hands it to Canvas::put, which clips and blends. Fill, Bricks, Panels, Facets and
 * Vignette write through at() instead, which has no bounds check, so their loops must stay inside
 * the canvas. Random choices come from Random01, which keeps no state, so equal arguments paint
 * equal pictures. Colours may leave 0..1 between operations and are clamped in toImage.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace texgen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Hashing in nested steps makes (a, b) and (b, a) give unrelated values. The mask keeps 24 bits,
// which a float holds exactly, so the result runs from 0 to 1 with both ends possible.
float Random01(std::uint32_t a, std::uint32_t b, std::uint32_t seed) {
    return static_cast<float>(Hash(a * 73856093U ^ Hash(b * 19349663U ^ Hash(seed))) & 0xFFFFFF) / 16777215.0f;
}

float Smooth(float t) { return t * t * (3 - 2 * t); }

// Pixel centres in canvas fractions.
float U(const Canvas& c, int x) { return (x + 0.5f) / c.width(); }
float V(const Canvas& c, int y) { return (y + 0.5f) / c.height(); }

Color Scale(Color c, float s) { return {c.r * s, c.g * s, c.b * s}; }

// Coverage of a shape edge at signed distance d (negative inside), in pixels.
float EdgeCoverage(float distancePixels, float softPixels) {
    // The minimum of 0.75 pixels keeps hard edges antialiased and the division below away from
    // zero. With soft at 1, a distance of -0.5 gives full coverage, 0 gives half and 0.5 gives
    // none.
    const float soft = std::max(softPixels, 0.75f);
    return std::clamp(0.5f - distancePixels / soft, 0.0f, 1.0f);
}

}  // namespace

Color Mix(Color a, Color b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// The cast comes before the product so that the pixel count is computed in size_t, not int. Pixels
// start black through Color's defaults.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {}

// Points outside the canvas are dropped silently, so painters such as Scratches may pass
// coordinates just past the edge.
void Canvas::put(int x, int y, Color c, float coverage, Blend blend) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    Color& p = at(x, y);
    Color target = c;
    switch (blend) {
        // Replace ignores how large the coverage is: a barely touched edge pixel takes the full
        // colour, so shapes painted this way have hard edges.
        case Blend::Replace: p = c; return;
        case Blend::Mix: break;
        case Blend::Multiply: target = {p.r * c.r, p.g * c.g, p.b * c.b}; break;
        case Blend::Add: target = {p.r + c.r, p.g + c.g, p.b + c.b}; break;
        case Blend::Screen:
            target = {1 - (1 - p.r) * (1 - c.r), 1 - (1 - p.g) * (1 - c.g), 1 - (1 - p.b) * (1 - c.b)};
            break;
    }
    // Only the coverage is capped, not the colour. Adding 0.4 to 0.4 at coverage 0.5 moves halfway
    // to 0.8 and gives 0.6.
    p = Mix(p, target, std::min(coverage, 1.0f));
}

// Clamping happens here and not while painting, so a later Multiply or Vignette can still bring an
// overbright pixel back into range.
common::RgbImage Canvas::toImage() const {
    common::RgbImage image{width_, height_, 3, {}};
    image.pixels.reserve(pixels_.size() * 3);
    for (const Color& c : pixels_)
        for (const float v : {c.r, c.g, c.b})
            image.pixels.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
    return image;
}

// Sums octaves of value noise, doubling the cell count and halving the weight for each further
// one. It needs at least one octave, because the sum is divided by the total weight.
float TileNoise(float u, float v, int scale, int octaves, std::uint32_t seed) {
    float sum = 0, weight = 1, total = 0;
    int period = std::max(1, scale);
    for (int o = 0; o < octaves; ++o) {
        const float x = u * period, y = v * period;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = Smooth(x - x0), fy = Smooth(y - y0);
        auto corner = [&](int i, int j) {
            // Wraps lattice corners so that opposite canvas edges share values: with a period of
            // 4, corner 4 becomes 0. The second modulo handles negative corners, where -1 becomes
            // 3.
            const int wi = ((i % period) + period) % period, wj = ((j % period) + period) % period;
            return Random01(static_cast<std::uint32_t>(wi), static_cast<std::uint32_t>(wj), seed + o * 1013U);
        };
        const float top = corner(x0, y0) + (corner(x0 + 1, y0) - corner(x0, y0)) * fx;
        const float bottom = corner(x0, y0 + 1) + (corner(x0 + 1, y0 + 1) - corner(x0, y0 + 1)) * fx;
        sum += (top + (bottom - top) * fy) * weight;
        total += weight;
        weight *= 0.5f;
        period *= 2;
    }
    // Dividing by the weights brings the sum back to 0..1; three octaves add up to 1 + 0.5 + 0.25
    // = 1.75.
    return sum / total;
}

void Fill(Canvas& c, Color color) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) c.at(x, y) = color;
}

void Gradient(Canvas& c, bool vertical, Color from, Color to, Paint paint) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            c.put(x, y, Mix(from, to, vertical ? V(c, y) : U(c, x)), paint.amount, paint.blend);
}

void RadialGradient(Canvas& c, float cx, float cy, float radius, Color inner, Color outer, Paint paint) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            // Distance in units of the radius, so 1 is the rim; the clamp below keeps the outer
            // colour for everything beyond it. The radius must not be zero.
            const float d = std::hypot(U(c, x) - cx, V(c, y) - cy) / radius;
            c.put(x, y, Mix(inner, outer, std::clamp(d, 0.0f, 1.0f)), paint.amount, paint.blend);
        }
}

void Noise(Canvas& c, int scale, int octaves, std::uint32_t seed, Color low, Color high, Paint paint) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            c.put(x, y, Mix(low, high, TileNoise(U(c, x), V(c, y), scale, octaves, seed)), paint.amount, paint.blend);
}

void Bricks(Canvas& c, int columns, int rows, float mortar, Color brick, Color mortarColor, float jitter,
            std::uint32_t seed) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float v = V(c, y) * rows;
            const int row = static_cast<int>(v);
            // Odd rows shift by half a brick, so u can pass the last column. The modulo below then
            // wraps to column 0, giving both halves of a brick cut by the canvas edge the same
            // shade.
            const float u = U(c, x) * columns + (row % 2 ? 0.5f : 0.0f);
            const int column = static_cast<int>(std::floor(u)) % columns;
            const float fu = u - std::floor(u), fv = v - row;
            // Distance to the nearest joint, in brick fractions scaled to pixels.
            const float du = std::min(fu, 1 - fu) * c.width() / columns;
            const float dv = std::min(fv, 1 - fv) * c.height() / rows;
            const float edge = std::min(du, dv);
            // Mortar is a fraction of the row height, and the same pixel figure is compared on
            // both axes. On a 256-pixel canvas with 8 rows, 0.05 gives 1.6 pixels.
            const float mortarPixels = mortar * c.height() / rows;
            const float shade = 1 + jitter * (Random01(column, row, seed) - 0.5f) * 2;
            Color face = Scale(brick, shade);
            // A light top edge and a dark bottom edge give each brick some relief.
            if (fv * c.height() / rows < mortarPixels + 1.5f) face = Scale(face, 1.15f);
            if ((1 - fv) * c.height() / rows < mortarPixels + 1.5f) face = Scale(face, 0.8f);
            const float inside = EdgeCoverage(mortarPixels - edge, 1.0f);
            c.at(x, y) = Mix(face, mortarColor, inside);
        }
}

void Panels(Canvas& c, int columns, int rows, float seam, Color panel, Color seamColor, bool rivets,
            std::uint32_t seed) {
    // Panel sizes stay fractional, so any column count fills the width exactly even when it does
    // not divide it.
    const float pw = static_cast<float>(c.width()) / columns, ph = static_cast<float>(c.height()) / rows;
    // A fraction of the shorter panel side, drawn inside each panel's own border, so the line
    // between two neighbours is twice this wide.
    const float seamPixels = seam * std::min(pw, ph);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const int column = static_cast<int>(x / pw), row = static_cast<int>(y / ph);
            const float fx = x + 0.5f - column * pw, fy = y + 0.5f - row * ph;
            const float shade = 0.9f + 0.2f * Random01(column, row, seed);
            Color face = Scale(panel, shade);
            // Bevel: lit from the top left.
            const float bevel = 3.0f + seamPixels;
            if (fx < bevel || fy < bevel) face = Scale(face, 1.18f);
            // Where a lit side meets a dark side both factors apply, giving 1.18 * 0.75, or about
            // 0.89. The bevel width includes the seam, so about 3 pixels of it remain visible.
            if (pw - fx < bevel || ph - fy < bevel) face = Scale(face, 0.75f);
            const float edge = std::min({fx, fy, pw - fx, ph - fy});
            Color out = Mix(face, seamColor, EdgeCoverage(edge - seamPixels, 1.0f));
            if (rivets) {
                const float inset = bevel + 0.06f * std::min(pw, ph);
                const float radius = 0.025f * std::min(pw, ph) + 1.0f;
                for (const float rx : {inset, pw - inset})
                    for (const float ry : {inset, ph - inset}) {
                        const float d = std::hypot(fx - rx, fy - ry);
                        // Coverage reaches zero half a pixel outside the rivet, so this cheap test
                        // skips only pixels that would not change.
                        if (d < radius + 1) {
                            const float light =
                                0.7f + 0.6f * std::clamp((ry - fy + rx - fx) / (2 * radius), -0.5f, 0.5f);
                            // Light runs from 0.4 at the lower right to 1.0 at the upper left,
                            // matching the bevel; with the 1.3 factor the rivet spans 0.52 to 1.3
                            // times the panel colour.
                            out = Mix(out, Scale(panel, 1.3f * light), EdgeCoverage(d - radius, 1.0f));
                        }
                    }
            }
            c.at(x, y) = out;
        }
}

void Disc(Canvas& c, float cx, float cy, float rx, float ry, Color color, float softness, Paint paint) {
    // The shorter radius in pixels turns the normalised distance below into approximate pixels.
    // Softness is a fraction of it: with a radius of 64 pixels, 0.5 fades over 32 pixels centred
    // on the rim.
    const float scalePixels = std::min(rx * c.width(), ry * c.height());
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float dx = (U(c, x) - cx) / rx, dy = (V(c, y) - cy) / ry;
            const float d = (std::sqrt(dx * dx + dy * dy) - 1) * scalePixels;
            c.put(x, y, color, paint.amount * EdgeCoverage(d, softness * scalePixels), paint.blend);
        }
}

void Ring(Canvas& c, float cx, float cy, float radius, float width, float fromDeg, float toDeg, Color color,
          Paint paint) {
    const float pixels = static_cast<float>(std::min(c.width(), c.height()));
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float dx = U(c, x) - cx, dy = V(c, y) - cy;
            float angle = std::atan2(dy, dx) * 180 / kPi;  // 0 = right, 90 = down
            if (angle < 0) angle += 360;
            // A start greater than the end means the arc crosses 0 degrees: 300 to 60 covers
            // 300..360 and 0..60. The measured angle lies in 0..360, so the limits should too.
            const bool inArc =
                fromDeg <= toDeg ? (angle >= fromDeg && angle <= toDeg) : (angle >= fromDeg || angle <= toDeg);
            if (!inArc) continue;
            // Distance from the middle of the band, less half its width. Only the inner and outer
            // rims are softened; the arc's ends are cut hard by the angle test.
            const float d = (std::fabs(std::hypot(dx, dy) - radius) - width * 0.5f) * pixels;
            c.put(x, y, color, paint.amount * EdgeCoverage(d, 1.0f), paint.blend);
        }
}

void Rect(Canvas& c, float x0, float y0, float x1, float y1, Color color, Paint paint) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float u = U(c, x), v = V(c, y);
            // Tests pixel centres, so edges are not antialiased, and corners given in reverse
            // order paint nothing.
            if (u >= x0 && u <= x1 && v >= y0 && v <= y1) c.put(x, y, color, paint.amount, paint.blend);
        }
}

void Triangle(Canvas& c, const float (&p)[6], Color color, Paint paint) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float u = U(c, x), v = V(c, y);
            // The sign tells on which side of edge a-b the pixel lies. Accepting all positive or
            // all negative lets the corners come in either winding order.
            auto side = [&](int a, int b) {
                return (p[2 * b] - p[2 * a]) * (v - p[2 * a + 1]) - (p[2 * b + 1] - p[2 * a + 1]) * (u - p[2 * a]);
            };
            const float s0 = side(0, 1), s1 = side(1, 2), s2 = side(2, 0);
            if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0))
                c.put(x, y, color, paint.amount, paint.blend);
        }
}

void Line(Canvas& c, float x0, float y0, float x1, float y1, float width, Color color, Paint paint) {
    const float pixels = static_cast<float>(std::min(c.width(), c.height()));
    const float lx = x1 - x0, ly = y1 - y0, length2 = std::max(lx * lx + ly * ly, 1e-12f);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float u = U(c, x), v = V(c, y);
            // Nearest point on the segment as a fraction of its length. Clamping it rounds off the
            // ends, and the floor on length2 turns a zero-length line into a dot instead of
            // dividing by zero.
            const float t = std::clamp(((u - x0) * lx + (v - y0) * ly) / length2, 0.0f, 1.0f);
            const float d = (std::hypot(u - x0 - lx * t, v - y0 - ly * t) - width * 0.5f) * pixels;
            c.put(x, y, color, paint.amount * EdgeCoverage(d, 1.0f), paint.blend);
        }
}

void Glow(Canvas& c, float cx, float cy, float radius, Color color, float strength) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float d = std::hypot(U(c, x) - cx, V(c, y) - cy) / radius;
            // A bell curve without a cut-off: about 47 % of the strength remains at half the
            // radius and 5 % at the full radius, so no rim shows.
            const float falloff = std::exp(-d * d * 3.0f) * strength;
            c.put(x, y, Scale(color, falloff), 1, Blend::Add);
        }
}

void Stripes(Canvas& c, int count, float angleDeg, float duty, Color color, Paint paint) {
    const float a = angleDeg * kPi / 180;
    const float dx = std::cos(a), dy = std::sin(a);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            // Position along the stripe normal, in stripe periods. Angle 0 varies with x and so
            // gives upright stripes; a count of 8 and duty of 0.5 on 256 pixels paint 16 of every
            // 32.
            const float t = (U(c, x) * dx + V(c, y) * dy) * count;
            if (t - std::floor(t) < duty) c.put(x, y, color, paint.amount, paint.blend);
        }
}

void Scratches(Canvas& c, int count, std::uint32_t seed, Color color, Paint paint) {
    for (int i = 0; i < count; ++i) {
        const float x0 = Random01(i, 1, seed), y0 = Random01(i, 2, seed);
        const float angle = Random01(i, 3, seed) * 2 * kPi, length = 0.03f + 0.12f * Random01(i, 4, seed);
        // About two steps per pixel of width leave no gaps, and the +1 keeps the division by steps
        // valid. A length of 0.1 on 256 pixels takes 52 steps.
        const int steps = static_cast<int>(length * c.width() * 2) + 1;
        for (int s = 0; s <= steps; ++s) {
            const float t = static_cast<float>(s) / steps;
            float u = x0 + std::cos(angle) * length * t, v = y0 + std::sin(angle) * length * t;
            // Wraps the scratch round the canvas so that it continues on the opposite side.
            u -= std::floor(u);
            v -= std::floor(v);
            // The amount fades from full in the middle to 30 % at both ends.
            c.put(static_cast<int>(u * c.width()), static_cast<int>(v * c.height()), color,
                  paint.amount * (1 - std::fabs(2 * t - 1) * 0.7f), paint.blend);
        }
    }
}

void Facets(Canvas& c, int cells, std::uint32_t seed, Color dark, Color light) {
    // Voronoi cells with a brightness each and bright edges between them.
    std::vector<std::pair<float, float>> points;
    // Parallel to points: entry i belongs to cell i. There must be at least one cell, since the
    // lookup by bestIndex has no check.
    std::vector<float> brightness;
    for (int i = 0; i < cells; ++i) {
        points.push_back({Random01(i, 11, seed), Random01(i, 12, seed)});
        brightness.push_back(Random01(i, 13, seed));
    }
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float u = U(c, x), v = V(c, y);
            float best = 1e9f, second = 1e9f;
            int bestIndex = 0;
            // Tries each point in nine positions, shifted by a whole canvas each way, so cells
            // continue across the edges. The work grows with pixels times cells times nine.
            for (int i = 0; i < cells; ++i)
                for (int oy = -1; oy <= 1; ++oy)
                    for (int ox = -1; ox <= 1; ++ox) {
                        const float d = std::hypot(u - points[i].first - ox, v - points[i].second - oy);
                        if (d < best) {
                            // The old best must move to second before it is overwritten, or the
                            // edge width below would be wrong.
                            second = best;
                            best = d;
                            bestIndex = i;
                        } else if (d < second) {
                            second = d;
                        }
                    }
            Color out = Mix(dark, light, brightness[bestIndex]);
            // The two nearest points are equally far on a cell border, so their difference is zero
            // there. It blends from the light colour back to the cell's own over the first 2
            // pixels of difference.
            const float edge = (second - best) * c.width();
            if (edge < 2.0f) out = Mix(light, out, edge / 2.0f);
            c.at(x, y) = out;
        }
}

void Vignette(Canvas& c, float strength) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            // Dividing by half the diagonal makes d equal 1 at the corners. A strength of 0.4
            // leaves 60 % brightness there and about 80 % at the middle of each side.
            const float d = std::hypot(U(c, x) - 0.5f, V(c, y) - 0.5f) / 0.7071f;
            c.at(x, y) = Scale(c.at(x, y), 1 - strength * d * d);
        }
}

void Sparkle(Canvas& c, int count, std::uint32_t seed, Color color) {
    // Lane numbers 21 to 23 differ from those in Facets and Scratches, so sharing a seed does not
    // line the patterns up. Each sparkle scans the whole canvas three times.
    for (int i = 0; i < count; ++i) {
        const float cx = Random01(i, 21, seed), cy = Random01(i, 22, seed);
        const float size = 0.03f + 0.05f * Random01(i, 23, seed);
        Line(c, cx - size, cy, cx + size, cy, 0.006f, color, {Blend::Add, 0.9f});
        Line(c, cx, cy - size, cx, cy + size, 0.006f, color, {Blend::Add, 0.9f});
        Glow(c, cx, cy, size * 0.5f, color, 0.8f);
    }
}

}  // namespace texgen
