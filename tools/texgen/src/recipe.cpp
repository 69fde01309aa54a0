/*
 * Interprets recipe text line by line and paints the pictures it describes. RunRecipe strips
 * comments, opens a new canvas at a "texture" line and passes other operations to PaintStep, which
 * reads the arguments through RecipeLine and calls the matching painter on the latest canvas.
 * Words are consumed strictly from left to right, so the order of the reads is the recipe syntax.
 * Errors are reported through fail(), and the code after those calls relies on it not returning.
 */
#include "recipe.h"

#include <cstdlib>
#include <map>
#include <sstream>

#include "common/line_words.h"

#include "explosion.h"

namespace texgen {
namespace {

// One recipe line's words with the recipe's own values.
class RecipeLine : public common::LineWords {
public:
    using LineWords::LineWords;
    // Fails on fractions and on values outside low..high, both ends included. The value passes
    // through a float, which is exact for whole numbers up to 16777216; larger seeds may be
    // rounded to a neighbour.
    int integer(const char* what, int low, int high) {
        const float value = number(what);
        if (value != static_cast<float>(static_cast<int>(value)) || value < low || value > high)
            fail(std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high));
        return static_cast<int>(value);
    }
    Color color() {
        // Separate declarators fix the reading order as red, green, blue. Channels are given on a
        // 0..255 scale but not limited to it, so 510 yields 2.0, an overbright colour.
        const float r = number("red"), g = number("green"), b = number("blue");
        return {r / 255, g / 255, b / 255};
    }
    // Optional trailing "blend NAME" and "amount A".
    Paint paint() {
        // Consumes the rest of the line, so it must be the last read and callers need no end()
        // after it. Options come in any order, a repeated one overrides the earlier, and none at
        // all means a full Mix.
        Paint p;
        while (!done()) {
            const std::string option = word("option");
            if (option == "amount") {
                p.amount = number("amount");
            } else if (option == "blend") {
                static const std::map<std::string, Blend> names = {{"mix", Blend::Mix},
                                                                   {"multiply", Blend::Multiply},
                                                                   {"add", Blend::Add},
                                                                   {"screen", Blend::Screen},
                                                                   {"replace", Blend::Replace}};
                const std::string name = word("blend mode");
                const auto it = names.find(name);
                // The iterator is dereferenced next, so an unknown name must not get past this
                // line.
                if (it == names.end()) fail("unknown blend mode '" + name + "'");
                p.blend = it->second;
            } else {
                fail("unknown option '" + option + "'");
            }
        }
        return p;
    }
};

// Each branch reads its whole line before it paints, so a malformed line leaves the canvas as it
// was. Where paint() stands inside the call, the other arguments are already in locals, and the
// order in which the compiler evaluates arguments does not matter.
void PaintStep(RecipeLine& in, Canvas& c, const std::string& op) {
    if (op == "fill") {
        const Color color = in.color();
        in.end();
        Fill(c, color);
    } else if (op == "gradient") {
        const std::string direction = in.word("direction");
        if (direction != "v" && direction != "h") in.fail("gradient direction must be v or h");
        const Color a = in.color(), b = in.color();
        Gradient(c, direction == "v", a, b, in.paint());
    } else if (op == "radial") {
        const float cx = in.number("x"), cy = in.number("y"), r = in.number("radius");
        const Color a = in.color(), b = in.color();
        RadialGradient(c, cx, cy, r, a, b, in.paint());
    } else if (op == "noise") {
        // The lower limits keep TileNoise from dividing by a zero weight; the upper ones keep its
        // period small, at most 512 * 128 = 65536 in the eighth octave.
        const int scale = in.integer("scale", 1, 512), octaves = in.integer("octaves", 1, 8);
        const auto seed = static_cast<std::uint32_t>(in.integer("seed", 0, 1 << 30));
        const Color a = in.color(), b = in.color();
        Noise(c, scale, octaves, seed, a, b, in.paint());
    } else if (op == "bricks") {
        // At least one column and row, because Bricks divides by both and takes a modulo by
        // columns.
        const int columns = in.integer("columns", 1, 64), rows = in.integer("rows", 1, 64);
        const float mortar = in.number("mortar");
        const Color brick = in.color(), mortarColor = in.color();
        const float jitter = in.number("jitter");
        const auto seed = static_cast<std::uint32_t>(in.integer("seed", 0, 1 << 30));
        // These painters take no Paint, so end() stands in for paint() to deal with leftover
        // words.
        in.end();
        Bricks(c, columns, rows, mortar, brick, mortarColor, jitter, seed);
    } else if (op == "panels") {
        const int columns = in.integer("columns", 1, 64), rows = in.integer("rows", 1, 64);
        const float seam = in.number("seam");
        const Color panel = in.color(), seamColor = in.color();
        const std::string rivets = in.word("rivets or plain");
        // The word is required, so a missing choice is not quietly taken as plain.
        if (rivets != "rivets" && rivets != "plain") in.fail("expected rivets or plain");
        const auto seed = static_cast<std::uint32_t>(in.integer("seed", 0, 1 << 30));
        in.end();
        Panels(c, columns, rows, seam, panel, seamColor, rivets == "rivets", seed);
    } else if (op == "disc") {
        const float cx = in.number("x"), cy = in.number("y"), rx = in.number("x radius"), ry = in.number("y radius");
        const Color color = in.color();
        float soft = 0;
        Paint p;
        // "soft S" may come before the paint options.
        if (!in.done()) {
            // Looks ahead on a copy, so that in keeps its position. If the next word is "amount"
            // or "blend", it is still there for paint() to read.
            RecipeLine copy = in;
            if (copy.word("option") == "soft") {
                in.word("soft");
                soft = in.number("softness");
            }
        }
        p = in.paint();
        Disc(c, cx, cy, rx, ry, color, soft, p);
    } else if (op == "ring") {
        const float cx = in.number("x"), cy = in.number("y"), r = in.number("radius"), w = in.number("width");
        // Degrees, with 0 to the right and 90 downwards; a start above the end crosses 0.
        const float a0 = in.number("start angle"), a1 = in.number("end angle");
        const Color color = in.color();
        Ring(c, cx, cy, r, w, a0, a1, color, in.paint());
    } else if (op == "rect") {
        const float x0 = in.number("x0"), y0 = in.number("y0"), x1 = in.number("x1"), y1 = in.number("y1");
        const Color color = in.color();
        Rect(c, x0, y0, x1, y1, color, in.paint());
    } else if (op == "tri") {
        float points[6];
        // Three corners as x y pairs, the layout that Triangle indexes with 2 * i and 2 * i + 1.
        for (float& p : points) p = in.number("corner");
        const Color color = in.color();
        Triangle(c, points, color, in.paint());
    } else if (op == "line") {
        const float x0 = in.number("x0"), y0 = in.number("y0"), x1 = in.number("x1"), y1 = in.number("y1");
        const float w = in.number("width");
        const Color color = in.color();
        Line(c, x0, y0, x1, y1, w, color, in.paint());
    } else if (op == "glow") {
        const float cx = in.number("x"), cy = in.number("y"), r = in.number("radius");
        const Color color = in.color();
        // Strength is a fixed argument here and not an "amount" option, since Glow always adds its
        // light.
        const float strength = in.number("strength");
        in.end();
        Glow(c, cx, cy, r, color, strength);
    } else if (op == "stripes") {
        const int count = in.integer("count", 1, 512);
        const float angle = in.number("angle"), duty = in.number("duty");
        const Color color = in.color();
        Stripes(c, count, angle, duty, color, in.paint());
    } else if (op == "scratches") {
        const int count = in.integer("count", 1, 10000);
        const auto seed = static_cast<std::uint32_t>(in.integer("seed", 0, 1 << 30));
        const Color color = in.color();
        Scratches(c, count, seed, color, in.paint());
    } else if (op == "facets") {
        // Facets needs at least one cell, and its time per pixel grows with the count, hence the
        // upper limit.
        const int cells = in.integer("cells", 1, 512);
        const auto seed = static_cast<std::uint32_t>(in.integer("seed", 0, 1 << 30));
        const Color dark = in.color(), light = in.color();
        in.end();
        Facets(c, cells, seed, dark, light);
    } else if (op == "vignette") {
        const float strength = in.number("strength");
        in.end();
        Vignette(c, strength);
    } else if (op == "sparkle") {
        const int count = in.integer("count", 1, 1000);
        const auto seed = static_cast<std::uint32_t>(in.integer("seed", 0, 1 << 30));
        const Color color = in.color();
        in.end();
        Sparkle(c, count, seed, color);
    } else if (op == "explosion") {
        const int frames = in.integer("frames", 1, 1024), columns = in.integer("columns", 1, 64);
        const int size = in.integer("frame size", 1, 1024);
        const auto seed = static_cast<std::uint32_t>(in.integer("seed", 0, 1 << 30));
        in.end();
        // Rounds up so that a partly filled last row still counts: 10 frames in 4 columns need 3
        // rows.
        const int rows = (frames + columns - 1) / columns;
        // Demands an exact fit: 10 frames of 64 pixels in 4 columns need 256 x 192. ExplosionSheet
        // would otherwise stop at the first frame that does not fit and leave the rest black.
        if (c.width() != columns * size || c.height() != rows * size)
            in.fail("the picture must be " + std::to_string(columns * size) + " x " + std::to_string(rows * size) +
                    " for this sheet");
        ExplosionSheet(c, frames, columns, size, seed);
    } else {
        in.fail("unknown operation '" + op + "'");
    }
}

}  // namespace

// Returns the pictures in the order of their "texture" lines, or an empty list if there are none.
// An exception discards them all. The caller bounds the canvas size through maxSide; the fuzz
// target passes 32 to keep runs short.
std::vector<TextureOutput> RunRecipe(const std::string& text, const std::string& sourceName, int maxSide) {
    std::vector<TextureOutput> outputs;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        // Counted before blank lines are skipped, so the number handed to RecipeLine matches the
        // line in the source text.
        ++number;
        // A '#' starts a comment wherever it stands, so paths cannot contain one.
        if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        RecipeLine in(raw, sourceName, number);
        if (in.done()) continue;
        const std::string op = in.word("operation");
        if (op == "texture") {
            const std::string path = in.word("path");
            const int width = in.integer("width", 1, maxSide), height = in.integer("height", 1, maxSide);
            in.end();
            // From here on this is the canvas being painted; earlier ones can no longer be reached
            // by later lines.
            outputs.push_back({path, Canvas(width, height)});
            continue;
        }
        // Guards the call to back() below, which is undefined on an empty vector.
        if (outputs.empty()) in.fail("'" + op + "' before the first texture line");
        PaintStep(in, outputs.back().canvas, op);
    }
    return outputs;
}

}  // namespace texgen
