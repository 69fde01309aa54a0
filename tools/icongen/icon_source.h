#pragma once
// Reads an icon source: shapes in design units (a square "canvas") with
// solid or gradient paint, drawn in order, each optionally limited to some
// output sizes. The format is described in README.md beside this file.
#include <optional>
#include <string>
#include <vector>

#include "common/source_error.h"

namespace icongen {

// Straight (not premultiplied) colour, each channel 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

struct Point {
    float x = 0, y = 0;
};

enum class PaintKind { Solid, Linear, Radial };

// Solid: stops[0]. Linear: stops spread evenly from `from` to `to`.
// Radial: stops spread evenly from `from` (the centre) out to `radius`.
struct Paint {
    PaintKind kind = PaintKind::Solid;
    Point from;
    Point to;
    float radius = 0;
    std::vector<Rgba> stops;
};

enum class ShapeKind {
    Disc,     // centre, radius
    Ellipse,  // centre, radiusX, radiusY, angle
    Ring,     // centre, radius, width
    Arc,      // centre, radius, width, fromAngle, toAngle; round ends
    Line,     // points (open), width; round ends and joins
    Stroke,   // points (closed), width; round joins
    Polygon,  // points, filled by the non-zero rule
};

struct Shape {
    ShapeKind kind = ShapeKind::Disc;
    std::vector<Point> points;  // the centre for circular shapes
    float radius = 0;
    float radiusY = 0;
    float angle = 0;  // degrees, clockwise on screen (y runs down)
    float width = 0;
    float fromAngle = 0;
    float toAngle = 0;
    Paint paint;
    int minSize = 0;  // drawn only for output sizes within [minSize, maxSize]
    int maxSize = 0;
};

// Everything drawn casts this behind itself: offset, blurred, in one colour.
struct DropShadow {
    Point offset;
    float blur = 0;
    Rgba colour;
};

struct IconSource {
    float canvas = 0;  // the design square's side; coordinates run 0..canvas
    std::vector<Shape> shapes;
    std::optional<DropShadow> shadow;
};

// Limits that keep a damaged source from asking for unbounded work.
inline constexpr float kMaxCanvas = 4096;
inline constexpr std::size_t kMaxPoints = 256;
inline constexpr std::size_t kMaxStops = 16;
inline constexpr int kMaxIconSize = 1024;

// Throws common::SourceError naming the source and line on any mistake.
IconSource ParseIconSource(const std::string& text, const std::string& sourceName);

}  // namespace icongen
