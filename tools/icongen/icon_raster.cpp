/*
 * Turns a parsed icon into RGBA bytes by point sampling. RenderIcon sizes a SampleGrid, and Draw
 * tests each sample centre in a shape's bounds with Covers, blending the PaintAt colour over what
 * earlier shapes left there, so shape order is stacking order. Pixels then averages blocks of
 * samples, AddShadow slides a blurred copy of the resulting alpha underneath, and the last loop
 * goes back to straight colour. Everything between reading a paint and that loop is premultiplied.
 * The geometry helpers index points and stops without checks and lean on the parser's minimum
 * counts.
 */
#include "icon_raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace icongen {
namespace {

// Premultiplied colour, the form that blends and averages without fringes.
struct Premultiplied {
    float r = 0, g = 0, b = 0, a = 0;
};

// The alpha stays as it was. Half-transparent white becomes 0.5 in all four channels.
Premultiplied Premultiply(const Rgba& c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

// Blends from p at t = 0 to q at t = 1. Both ends are premultiplied, so a fade to a transparent
// stop does not drag in that stop's hidden colour.
Premultiplied Mix(const Premultiplied& p, const Premultiplied& q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// Source over destination.
void Over(Premultiplied& destination, const Premultiplied& source) {
    // The share of the destination that still shows through: 0 under an opaque source, which
    // replaces it, and 1 under a clear one, which leaves it alone.
    const float keep = 1.0f - source.a;
    destination = {source.r + destination.r * keep, source.g + destination.g * keep, source.b + destination.b * keep,
                   source.a + destination.a * keep};
}

// More samples per pixel for small icons, whose every edge pixel shows.
int SamplesPerPixel(int size) { return std::clamp(128 / size, 4, 8); }

// Needs at least two stops, since both size() - 1 and size() - 2 are unsigned. Position 0.75 over
// three stops scales to 1.5, which is halfway between stops 1 and 2.
Premultiplied GradientAt(const std::vector<Rgba>& stops, float t) {
    t = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(stops.size() - 1);
    // At t = 1 the scaled position is the last stop's own index. Capping low one below it keeps
    // low + 1 in range, and the fraction of 1 still yields the last stop exactly.
    const std::size_t low = std::min(static_cast<std::size_t>(t), stops.size() - 2);
    return Mix(Premultiply(stops[low]), Premultiply(stops[low + 1]), t - static_cast<float>(low));
}

// Takes design coordinates, like the shape tests, so a gradient keeps its place on the icon at
// every output size.
Premultiplied PaintAt(const Paint& paint, float x, float y) {
    switch (paint.kind) {
        case PaintKind::Solid: return Premultiply(paint.stops[0]);
        case PaintKind::Linear: {
            const float dx = paint.to.x - paint.from.x;
            const float dy = paint.to.y - paint.from.y;
            const float length2 = dx * dx + dy * dy;
            // Projects the sample onto the line from `from` to `to`: 0 at the start, 1 at the end.
            // When both points coincide there is no direction to divide by, and the first stop
            // fills the shape.
            const float t = length2 > 0 ? ((x - paint.from.x) * dx + (y - paint.from.y) * dy) / length2 : 0.0f;
            return GradientAt(paint.stops, t);
        }
        case PaintKind::Radial: {
            const float distance = std::hypot(x - paint.from.x, y - paint.from.y);
            // A zero radius puts everything at or beyond the rim, so the last stop is used.
            return GradientAt(paint.stops, paint.radius > 0 ? distance / paint.radius : 1.0f);
        }
    }
    return {};
}

// Clamping t to 0..1 makes points past an end measure to that end, which is what gives lines round
// ends and joins. A segment of zero length falls back to the distance from its single point.
float DistanceToSegment(float x, float y, const Point& a, const Point& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    const float t = length2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

// A closed outline has one more segment than an open one, from the last point back to the first,
// which the modulo below reaches. The list must not be empty, or size() - 1 wraps round.
bool NearPolyline(float x, float y, const std::vector<Point>& points, bool closed, float halfWidth) {
    const std::size_t segments = closed ? points.size() : points.size() - 1;
    for (std::size_t i = 0; i < segments; ++i)
        if (DistanceToSegment(x, y, points[i], points[(i + 1) % points.size()]) <= halfWidth) return true;
    return false;
}

// Non-zero winding rule.
bool InsidePolygon(float x, float y, const std::vector<Point>& points) {
    int winding = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % points.size()];
        // Positive or negative by which side of the edge the sample lies on. Together with the
        // edge's direction in y this tells whether the edge crosses the sample's row to its right.
        // In the square 0,0 16,0 16,16 0,16 the sample 8,8 gets 128 for the right edge, which
        // counts, and 128 for the left edge, which runs the other way and does not, so winding
        // ends at 1.
        const float side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
        // One end is tested with <= and the other with >, so a row passing exactly through a
        // vertex counts it for one of two edges that continue in the same direction, not for both.
        // Horizontal edges never count.
        if (a.y <= y) {
            if (b.y > y && side > 0) ++winding;
        } else if (b.y <= y && side < 0) {
            --winding;
        }
    }
    return winding != 0;
}

Point OnCircle(const Point& centre, float radius, float degrees) {
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    return {centre.x + radius * std::cos(radians), centre.y + radius * std::sin(radians)};
}

// Angles grow clockwise on screen (y runs down) from the +x axis.
bool WithinArc(float x, float y, const Shape& arc) {
    const float sweep = arc.toAngle - arc.fromAngle;
    // A sweep of a full turn or more covers all directions; the remainder taken below could not
    // express that.
    if (std::fabs(sweep) >= 360.0f) return true;
    // Measuring from the smaller angle makes the order of the two ends irrelevant: 0 to 180 and
    // 180 to 0 give the same arc.
    const float low = std::min(arc.fromAngle, arc.toAngle);
    float angle = std::atan2(y - arc.points[0].y, x - arc.points[0].x) * 180.0f / std::numbers::pi_v<float>;
    // Brings the direction into 0..360 counted from the arc's start, so arcs across the 0 or 180
    // degree direction work. For an arc from 350 to 370, a sample at 5 gives -345, then 15, which
    // is within the sweep of 20.
    angle = std::fmod(angle - low, 360.0f);
    if (angle < 0) angle += 360.0f;
    return angle <= std::fabs(sweep);
}

// Says whether one sample point lies in the shape. Borders count as inside for the shapes tested
// by distance. ShapeBounds has to enclose whatever this accepts, so a change of extent here needs
// one there too.
bool Covers(const Shape& shape, float x, float y) {
    const Point& centre = shape.points[0];
    switch (shape.kind) {
        case ShapeKind::Disc: return std::hypot(x - centre.x, y - centre.y) <= shape.radius;
        case ShapeKind::Ellipse: {
            // Both radii are divisors below, so a flat ellipse draws nothing.
            if (shape.radius <= 0 || shape.radiusY <= 0) return false;
            // Turns the sample back by the ellipse's angle, so that the test runs against an
            // unrotated ellipse. With radii 8 and 4 at 90 degrees, a sample 6 below the centre
            // becomes u = 0.75, v = 0 and is covered.
            const float radians = -shape.angle * std::numbers::pi_v<float> / 180.0f;
            const float dx = x - centre.x;
            const float dy = y - centre.y;
            const float u = (dx * std::cos(radians) - dy * std::sin(radians)) / shape.radius;
            const float v = (dx * std::sin(radians) + dy * std::cos(radians)) / shape.radiusY;
            return u * u + v * v <= 1.0f;
        }
        case ShapeKind::Ring:
            return std::fabs(std::hypot(x - centre.x, y - centre.y) - shape.radius) <= shape.width / 2;
        case ShapeKind::Arc: {
            const float half = shape.width / 2;
            if (std::fabs(std::hypot(x - centre.x, y - centre.y) - shape.radius) <= half && WithinArc(x, y, shape))
                return true;
            // The round ends are discs of half the width, centred on the arc's end points. They
            // reach past the angular range, so they are tested apart from the band.
            for (const float end : {shape.fromAngle, shape.toAngle}) {
                const Point cap = OnCircle(centre, shape.radius, end);
                if (std::hypot(x - cap.x, y - cap.y) <= half) return true;
            }
            return false;
        }
        case ShapeKind::Line: return NearPolyline(x, y, shape.points, false, shape.width / 2);
        case ShapeKind::Stroke: return NearPolyline(x, y, shape.points, true, shape.width / 2);
        case ShapeKind::Polygon: return InsidePolygon(x, y, shape.points);
    }
    return false;
}

// A box in design units, used to limit which samples are tested.
struct Bounds {
    float left, top, right, bottom;
};

// The box round all the points, widened by how far the shape extends from them. It may be larger
// than the shape, as Covers decides in the end, but a smaller one would cut the shape off.
Bounds ShapeBounds(const Shape& shape) {
    float reach = 0;
    switch (shape.kind) {
        case ShapeKind::Disc: reach = shape.radius; break;
        // A rotated ellipse can point its long axis anywhere, so the larger radius is used in both
        // directions.
        case ShapeKind::Ellipse: reach = std::max(shape.radius, shape.radiusY); break;
        case ShapeKind::Ring:
        case ShapeKind::Arc: reach = shape.radius + shape.width / 2; break;
        case ShapeKind::Line:
        case ShapeKind::Stroke: reach = shape.width / 2; break;
        case ShapeKind::Polygon: reach = 0; break;
    }
    Bounds bounds{shape.points[0].x, shape.points[0].y, shape.points[0].x, shape.points[0].y};
    for (const Point& p : shape.points) {
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    return {bounds.left - reach, bounds.top - reach, bounds.right + reach, bounds.bottom + reach};
}

// The sample grid: `side` samples on each side of the canvas.
class SampleGrid {
public:
    // step_ is the distance between samples in design units: a canvas of 32 with 128 samples a
    // side gives 0.25.
    SampleGrid(float canvas, int side)
        : side_(side), step_(canvas / static_cast<float>(side)), samples_(static_cast<std::size_t>(side) * side) {}

    void Draw(const Shape& shape) {
        const Bounds bounds = ShapeBounds(shape);
        const int left = Index(bounds.left), right = Index(bounds.right);
        const int top = Index(bounds.top), bottom = Index(bounds.bottom);
        for (int row = top; row <= bottom; ++row) {
            // Samples sit in the middle of their cells, hence the half step.
            const float y = (static_cast<float>(row) + 0.5f) * step_;
            for (int column = left; column <= right; ++column) {
                const float x = (static_cast<float>(column) + 0.5f) * step_;
                if (Covers(shape, x, y))
                    Over(samples_[static_cast<std::size_t>(row) * side_ + column], PaintAt(shape.paint, x, y));
            }
        }
    }

    // Each pixel the average of its samples.
    std::vector<Premultiplied> Pixels(int size) const {
        // The side must be a whole multiple of size, as RenderIcon makes it; otherwise row / per
        // would run past the last pixel row.
        const int per = side_ / size;
        const float count = static_cast<float>(per * per);
        std::vector<Premultiplied> pixels(static_cast<std::size_t>(size) * size);
        for (int row = 0; row < side_; ++row) {
            for (int column = 0; column < side_; ++column) {
                const Premultiplied& s = samples_[static_cast<std::size_t>(row) * side_ + column];
                Premultiplied& p = pixels[static_cast<std::size_t>(row / per) * size + column / per];
                // Summing premultiplied values weights each sample's colour by its alpha. If 4 of
                // 16 samples are opaque white and the rest clear, all channels come to 0.25, which
                // later divides back to full white at a quarter alpha.
                p.r += s.r / count;
                p.g += s.g / count;
                p.b += s.b / count;
                p.a += s.a / count;
            }
        }
        return pixels;
    }

private:
    // The sample nearest to a design coordinate, kept on the grid.
    int Index(float coordinate) const {
        // Clamped while still a float, because converting an out-of-range float to int is
        // undefined. A shape wholly off the canvas therefore still visits border samples, and
        // Covers turns them down.
        const float index = std::floor(coordinate / step_);
        return static_cast<int>(std::clamp(index, 0.0f, static_cast<float>(side_ - 1)));
    }

    int side_;
    float step_;
    std::vector<Premultiplied> samples_;
};

// One pass of a box blur along rows or columns, `radius` pixels each way.
std::vector<float> BoxBlur(const std::vector<float>& in, int size, int radius, bool alongRows) {
    std::vector<float> out(in.size());
    // The full window width is the divisor even where the window is cut off at the border, so the
    // area outside the picture counts as clear and the blur fades towards the edges.
    const float count = static_cast<float>(2 * radius + 1);
    for (int line = 0; line < size; ++line) {
        for (int at = 0; at < size; ++at) {
            float sum = 0;
            for (int k = std::max(0, at - radius); k <= std::min(size - 1, at + radius); ++k)
                sum += alongRows ? in[static_cast<std::size_t>(line) * size + k]
                                 : in[static_cast<std::size_t>(k) * size + line];
            (alongRows ? out[static_cast<std::size_t>(line) * size + at]
                       : out[static_cast<std::size_t>(at) * size + line]) = sum / count;
        }
    }
    return out;
}

// The icon's coverage moved by the offset and softened (three box passes
// come close to a Gaussian), painted in the shadow colour behind the icon.
void AddShadow(std::vector<Premultiplied>& pixels, int size, const DropShadow& shadow, float scale) {
    // Offset and blur are in design units, and scale turns them into output pixels. An offset of 4
    // on a canvas of 64 moves the shadow by 1 pixel at size 16.
    const int dx = static_cast<int>(std::lround(shadow.offset.x * scale));
    const int dy = static_cast<int>(std::lround(shadow.offset.y * scale));
    // A separate copy, completed before any pixel changes, so the shadow is cast by the icon
    // alone. Positions whose source falls outside the picture stay 0.
    std::vector<float> coverage(pixels.size(), 0.0f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int fromX = x - dx, fromY = y - dy;
            if (fromX >= 0 && fromX < size && fromY >= 0 && fromY < size)
                coverage[static_cast<std::size_t>(y) * size + x] =
                    pixels[static_cast<std::size_t>(fromY) * size + fromX].a;
        }
    }
    // Each of the three passes gets a third of the blur, so together they spread about the full
    // distance. A blur of 2 pixels gives radius 1; below 1.5 pixels the radius rounds to 0 and the
    // shadow stays sharp.
    const int radius = static_cast<int>(std::lround(shadow.blur * scale / 3.0f));
    for (int pass = 0; radius > 0 && pass < 3; ++pass) {
        coverage = BoxBlur(coverage, size, radius, true);
        coverage = BoxBlur(coverage, size, radius, false);
    }
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        Rgba colour = shadow.colour;
        colour.a *= coverage[i];
        Premultiplied behind = Premultiply(colour);
        Over(behind, pixels[i]);
        pixels[i] = behind;
    }
}

// Rounds to the nearest byte. The clamp absorbs sums and quotients that float rounding pushes
// slightly past 1.
std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

common::RgbImage RenderIcon(const IconSource& source, int size) {
    // Checked before anything else, as SamplesPerPixel divides by size and the grid's memory grows
    // with its square.
    if (size < 1 || size > kMaxIconSize)
        throw common::SourceError("icon size " + std::to_string(size) + " out of range");
    SampleGrid grid(source.canvas, size * SamplesPerPixel(size));
    for (const Shape& shape : source.shapes)
        if (size >= shape.minSize && size <= shape.maxSize) grid.Draw(shape);
    std::vector<Premultiplied> pixels = grid.Pixels(size);
    if (source.shadow) AddShadow(pixels, size, *source.shadow, static_cast<float>(size) / source.canvas);

    common::RgbImage image{size, size, 4, std::vector<std::uint8_t>(pixels.size() * 4)};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const Premultiplied& p = pixels[i];
        // PNG stores straight alpha, so the colour is divided by its alpha again. Fully clear
        // pixels have none to recover and become all zeros.
        const float unpremultiply = p.a > 0 ? 1.0f / p.a : 0.0f;
        image.pixels[i * 4 + 0] = ToByte(p.r * unpremultiply);
        image.pixels[i * 4 + 1] = ToByte(p.g * unpremultiply);
        image.pixels[i * 4 + 2] = ToByte(p.b * unpremultiply);
        image.pixels[i * 4 + 3] = ToByte(p.a);
    }
    return image;
}

}  // namespace icongen
