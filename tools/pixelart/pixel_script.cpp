/*
 * Runs a line-based drawing script and collects the finished pictures in memory. Loading first
 * splices included files into one flat list of lines; running then walks that list with a cursor,
 * which multi-line commands such as palettes and grids move on themselves. Drawing commands work
 * on one canvas of palette characters, which turn into palette indices and colours only at output.
 * Colours must therefore be defined before a command names them, and a canvas must exist before
 * drawing starts. A script error throws and ends the run without a result.
 */
#include "pixel_script.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>

#include "common/line_words.h"

namespace pixelart {
namespace {

constexpr char kSkip = '~';  // in grids and brushes: leave the pixel as it is
constexpr int kMaxSide = 4096;
// The main source counts as depth 0, so eight levels of includes pass and a ninth is refused; a
// file that includes itself ends here too.
constexpr int kMaxIncludeDepth = 8;

// A stored brush holds exactly width * height cells, each '~' or a palette character, because
// readRows checks them first.
struct Brush {
    int width = 0;
    int height = 0;
    std::string cells;  // row after row
};

struct SourceLine {
    std::string text;
    std::string source;  // file and line, for messages
    int line = 0;
};

// Deterministic generator so that procedural fills never change between builds.
struct Lcg {
    std::uint32_t state;
    explicit Lcg(std::uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    std::uint32_t next() {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, the lowest one simply alternating, so 8
        // of them are dropped before callers take a remainder.
        return state >> 8;
    }
};

class Interpreter {
public:
    Interpreter(const IncludeReader& reader) : reader_(reader) {}

    void load(const std::string& text, const std::string& name, int depth) {
        if (depth > kMaxIncludeDepth) throw common::SourceError(name, "includes nested too deeply");
        std::istringstream in(text);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            const std::string trimmed(common::Trim(line));
            const auto words = common::SplitWords(trimmed);
            // The include line gives way to the lines of its file, which keep their own file name
            // and numbers for messages. This happens before commands are told apart, so it also
            // works inside a palette or grid.
            if (words.size() == 2 && words[0] == "include") {
                const auto included = reader_ ? reader_(words[1]) : std::nullopt;
                if (!included) throw common::SourceError(name, number, "cannot read include file " + words[1]);
                load(*included, words[1], depth + 1);
                continue;
            }
            lines_.push_back({trimmed, name, number});
        }
    }

    std::vector<PictureOutput> run() {
        while (pos_ < lines_.size()) {
            // The cursor moves on before the command runs, so a command that reads further lines
            // starts at the one after its own. The list no longer grows here, which keeps current_
            // valid.
            const SourceLine& line = lines_[pos_++];
            if (line.text.empty() || line.text[0] == '#') continue;
            current_ = &line;
            execute(common::SplitWords(line.text));
        }
        return std::move(outputs_);
    }

private:
    // Reports the line in current_, so code that moves the cursor must set it first. Callers rely
    // on this never returning when they use a checked value right after.
    [[noreturn]] void fail(const std::string& message) const {
        if (!current_) throw common::SourceError("?", message);
        throw common::SourceError(current_->source, current_->line, message);
    }

    int number(const std::string& word) const {
        const auto value = common::ParseWholeNumber(word);
        if (!value || *value < -100000 || *value > 100000) fail("bad number '" + word + "'");
        return static_cast<int>(*value);
    }

    char colour(const std::string& word) const {
        if (word.size() != 1 || !palette_.count(word[0])) fail("'" + word + "' is not a palette character");
        return word[0];
    }

    // The count includes the command word itself, so 4 means three arguments.
    void need(const std::vector<std::string>& w, std::size_t count) const {
        if (w.size() < count) fail("'" + w[0] + "' needs " + std::to_string(count - 1) + " arguments");
    }

    // Bounds every loop so that a careless size cannot run for ever.
    void checkArea(int width, int height) const {
        if (width > kMaxSide || height > kMaxSide) fail("area larger than " + std::to_string(kMaxSide));
    }

    // Width 0 can stand for a missing canvas because the canvas command refuses sizes below 1.
    void needCanvas() const {
        if (width_ == 0) fail("no canvas yet");
    }

    // Rows of a grid or brush: the next `height` source lines, each `width` characters.
    std::string readRows(int width, int height) {
        if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) fail("bad grid size");
        std::string cells;
        // Each line counts as a row here: blank lines and lines starting with '#' are not skipped
        // as they are between commands, but fail the checks below.
        for (int row = 0; row < height; ++row) {
            if (pos_ >= lines_.size()) fail("grid ends early");
            current_ = &lines_[pos_++];
            const std::string& text = current_->text;
            if (static_cast<int>(text.size()) != width)
                fail("grid row has " + std::to_string(text.size()) + " characters, expected " + std::to_string(width));
            for (char c : text)
                if (c != kSkip && !palette_.count(c)) fail(std::string("'") + c + "' is not a palette character");
            cells += text;
        }
        return cells;
    }

    void put(int x, int y, char c) {
        x += originX_;
        y += originY_;
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        canvas_[static_cast<std::size_t>(y) * width_ + x] = c;
    }
    // Off the canvas reads as the key colour, so outline, shadow and copy see empty background
    // there.
    char at(int x, int y) const {
        x += originX_;
        y += originY_;
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return key_;
        return canvas_[static_cast<std::size_t>(y) * width_ + x];
    }

    void readPalette() {
        while (true) {
            if (pos_ >= lines_.size()) fail("palette has no 'end'");
            current_ = &lines_[pos_++];
            const auto w = common::SplitWords(current_->text);
            // Because of this skip, '#' cannot become a palette character.
            if (w.empty() || w[0][0] == '#') continue;
            if (w[0] == "end") return;
            if (w.size() != 2 || w[0].size() != 1 || w[1].size() != 7 || w[1][0] != '#')
                fail("palette lines are 'C #RRGGBB'");
            const char c = w[0][0];
            if (c == kSkip) fail("'~' is reserved for transparent grid cells");
            if (w[1].find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) fail("bad colour " + w[1]);
            const long value = *common::ParseWholeNumber(std::string_view(w[1]).substr(1), 16);
            // A character defined again keeps its place in order_ and only changes its colour.
            // Pixels hold characters, so the new colour also applies to what is already on the
            // canvas.
            if (!palette_.count(c)) {
                if (order_.size() >= 256) fail("more than 256 colours");
                order_.push_back(c);
            }
            // For #1A2B3C the shifts give 1A, 1A2B and 1A2B3C, and the casts keep the low byte of
            // each: 1A, 2B, 3C.
            palette_[c] = Rgb{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                              static_cast<std::uint8_t>(value)};
        }
    }

    void drawCells(const std::string& cells, int width, int height, int x, int y, bool flip, int scale) {
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col) {
                // With flip, a row of width 4 is read as columns 3, 2, 1, 0 while the target
                // columns still run left to right.
                const char c = cells[static_cast<std::size_t>(row) * width + (flip ? width - 1 - col : col)];
                if (c == kSkip) continue;
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx) put(x + col * scale + sx, y + row * scale + sy, c);
            }
    }

    void execute(const std::vector<std::string>& w) {
        const std::string& op = w[0];
        if (op == "palette") return readPalette();
        if (op == "canvas") {
            need(w, 4);
            const int wd = number(w[1]), ht = number(w[2]);
            if (wd <= 0 || ht <= 0 || wd > kMaxSide || ht > kMaxSide) fail("bad canvas size");
            width_ = wd;
            height_ = ht;
            // The key colour fills the new canvas and from then on marks a pixel as not drawn. The
            // origin returns to 0, 0, while palette and brushes stay.
            key_ = colour(w[3]);
            canvas_.assign(static_cast<std::size_t>(wd) * ht, key_);
            originX_ = originY_ = 0;
            return;
        }
        if (op == "brush") {
            need(w, 4);
            Brush b;
            b.width = number(w[2]);
            b.height = number(w[3]);
            b.cells = readRows(b.width, b.height);
            brushes_[w[1]] = b;
            return;
        }
        // The commands above work without a canvas; those below need one.
        needCanvas();
        if (op == "origin") {
            need(w, 3);
            originX_ = number(w[1]);
            originY_ = number(w[2]);
        } else if (op == "cell") {
            need(w, 5);  // cell INDEX CELLW CELLH COLUMNS
            const int index = number(w[1]), cw = number(w[2]), ch = number(w[3]), cols = number(w[4]);
            if (cols <= 0 || index < 0) fail("bad cell");
            // Index 5 with 16 by 16 cells in 4 columns is column 1, row 1, so the origin becomes
            // 16, 16.
            originX_ = cw * (index % cols);
            originY_ = ch * (index / cols);
        } else if (op == "grid") {
            need(w, 5);
            const int x = number(w[1]), y = number(w[2]), wd = number(w[3]), ht = number(w[4]);
            checkArea(wd, ht);
            const std::string cells = readRows(wd, ht);
            drawCells(cells, wd, ht, x, y, false, 1);
        } else if (op == "stamp") {
            need(w, 4);  // stamp NAME X Y [flip] [scale N]
            const auto found = brushes_.find(w[1]);
            if (found == brushes_.end()) fail("no brush named " + w[1]);
            bool flip = false;
            int scale = 1;
            for (std::size_t i = 4; i < w.size(); ++i) {
                if (w[i] == "flip")
                    flip = true;
                else if (w[i] == "scale" && i + 1 < w.size())
                    scale = number(w[++i]);
                else
                    fail("unknown stamp option " + w[i]);
            }
            if (scale < 1 || scale > 16) fail("scale must be 1 to 16");
            const Brush& b = found->second;
            drawCells(b.cells, b.width, b.height, number(w[2]), number(w[3]), flip, scale);
        } else if (op == "rect" || op == "box") {
            need(w, 6);
            const int x = number(w[1]), y = number(w[2]), wd = number(w[3]), ht = number(w[4]);
            checkArea(wd, ht);
            const char c = colour(w[5]);
            for (int j = 0; j < ht; ++j)
                for (int i = 0; i < wd; ++i)
                    if (op == "rect" || i == 0 || j == 0 || i == wd - 1 || j == ht - 1) put(x + i, y + j, c);
        } else if (op == "bevel") {
            need(w, 7);  // bevel X Y W H LIGHT DARK: lit top/left edge, shaded bottom/right edge
            const int x = number(w[1]), y = number(w[2]), wd = number(w[3]), ht = number(w[4]);
            checkArea(wd, ht);
            const char light = colour(w[5]), dark = colour(w[6]);
            for (int i = 0; i < wd; ++i) {
                put(x + i, y, light);
                put(x + i, y + ht - 1, dark);
            }
            for (int j = 1; j < ht - 1; ++j) {
                put(x, y + j, light);
                put(x + wd - 1, y + j, dark);
            }
        } else if (op == "line") {
            need(w, 6);
            int x0 = number(w[1]), y0 = number(w[2]);
            const int x1 = number(w[3]), y1 = number(w[4]);
            const char c = colour(w[5]);
            const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
            const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
            // The error term weighs x steps against y steps, and one pass may take both. From 0,0
            // to 2,1 it starts at 2 - 1 = 1: the first pass moves to 1,1 and the second only moves
            // x, to 2,1.
            int err = dx + dy;
            // The limit ends a line after 8193 pixels at the latest, whether or not it has reached
            // its end point.
            for (int steps = 0; steps <= 2 * kMaxSide; ++steps) {
                put(x0, y0, c);
                if (x0 == x1 && y0 == y1) break;
                const int e2 = 2 * err;
                if (e2 >= dy) err += dy, x0 += sx;
                if (e2 <= dx) err += dx, y0 += sy;
            }
        } else if (op == "disc" || op == "ring") {
            need(w, 5);
            const int cx = number(w[1]), cy = number(w[2]), r = number(w[3]);
            const char c = colour(w[4]);
            if (r < 0 || r > 1024) fail("bad radius");
            for (int y = -r; y <= r; ++y)
                for (int x = -r; x <= r; ++x) {
                    const int d = x * x + y * y;
                    // As d is whole, this accepts distances below r + 0.5. Radius 2 has the limit
                    // 6: offset 2,1 gives 5 and is in, 2,2 gives 8 and is out.
                    const bool inside = d <= r * r + r;
                    // Takes away the disc of the next smaller radius, so radius 2 keeps values 3
                    // to 6. A ring of radius 0 draws nothing, while such a disc draws one pixel.
                    const bool edge = inside && d > (r - 1) * (r - 1) + (r - 1);
                    if (op == "disc" ? inside : edge) put(cx + x, cy + y, c);
                }
        } else if (op == "ellipse") {
            need(w, 6);  // ellipse CX CY RX RY C
            const int cx = number(w[1]), cy = number(w[2]), rx = number(w[3]), ry = number(w[4]);
            const char c = colour(w[5]);
            if (rx <= 0 || ry <= 0 || rx > 1024 || ry > 1024) fail("bad radius");
            for (int y = -ry; y <= ry; ++y)
                for (int x = -rx; x <= rx; ++x) {
                    // Half a pixel is added to each radius. With radii 2 and 1, offset 1,1 gives
                    // 0.16 + 0.44 and is drawn; 2,1 gives 0.64 + 0.44 and is not.
                    const double fx = (x + 0.0) / (rx + 0.5), fy = (y + 0.0) / (ry + 0.5);
                    if (fx * fx + fy * fy <= 1.0) put(cx + x, cy + y, c);
                }
        } else if (op == "noise") {
            need(w, 8);  // noise X Y W H SEED C1 C2 ...
            const int x = number(w[1]), y = number(w[2]), wd = number(w[3]), ht = number(w[4]);
            checkArea(wd, ht);
            Lcg rng(static_cast<std::uint32_t>(number(w[5])));
            std::vector<char> choices;
            for (std::size_t i = 6; i < w.size(); ++i) choices.push_back(colour(w[i]));
            // One value is drawn per pixel, row by row, even off the canvas, so the pattern
            // depends on seed, width and colour list but not on position. The argument check
            // demands two colours, so the remainder is never taken by zero.
            for (int j = 0; j < ht; ++j)
                for (int i = 0; i < wd; ++i) put(x + i, y + j, choices[rng.next() % choices.size()]);
        } else if (op == "speckle") {
            need(w, 9);  // speckle X Y W H SEED PERMILLE ON C: scatter C over pixels that hold ON
            const int x = number(w[1]), y = number(w[2]), wd = number(w[3]), ht = number(w[4]);
            checkArea(wd, ht);
            Lcg rng(static_cast<std::uint32_t>(number(w[5])));
            const int permille = number(w[6]);
            const char on = w[7] == "*" ? 0 : colour(w[7]);
            const char c = colour(w[8]);
            // The random value comes first in the test and is drawn whether or not the pixel
            // matches, so the canvas content does not shift the pattern. A PERMILLE of 50 selects
            // about one pixel in 20.
            for (int j = 0; j < ht; ++j)
                for (int i = 0; i < wd; ++i)
                    if (static_cast<int>(rng.next() % 1000) < permille && (on == 0 || at(x + i, y + j) == on))
                        put(x + i, y + j, c);
        } else if (op == "vgrad" || op == "hgrad") {
            need(w, 8);  // vgrad X Y W H ON C1 C2 ...: recolour ON pixels in bands, dithered at the seams
            const int x = number(w[1]), y = number(w[2]), wd = number(w[3]), ht = number(w[4]);
            checkArea(wd, ht);
            const char on = w[5] == "*" ? 0 : colour(w[5]);
            std::vector<char> bands;
            for (std::size_t i = 6; i < w.size(); ++i) bands.push_back(colour(w[i]));
            const int span = op == "vgrad" ? ht : wd;
            // An empty area has to leave before the division by span.
            if (span <= 0) return;
            static constexpr std::array<int, 4> kBayer = {0, 2, 3, 1};
            for (int j = 0; j < ht; ++j)
                for (int i = 0; i < wd; ++i) {
                    if (on != 0 && at(x + i, y + j) != on) continue;
                    const int t = op == "vgrad" ? j : i;
                    // position in band units, with a 2x2 ordered dither to soften steps
                    const double p =
                        (t + 0.5) * bands.size() / span - 0.5 + (kBayer[(j & 1) * 2 + (i & 1)] - 1.5) / 4.0;
                    // With two bands over a height of 8, row 3 sits at 0.375 and the dither adds
                    // 0.375 or takes 0.125, so its pixels alternate between bands 1 and 0. Row 7
                    // can reach 1.75, which rounds to 2, and row 0 can fall to -0.75, so the clamp
                    // is needed.
                    const int band =
                        std::clamp(static_cast<int>(std::lround(p)), 0, static_cast<int>(bands.size()) - 1);
                    put(x + i, y + j, bands[band]);
                }
        } else if (op == "outline") {
            need(w, 6);  // outline X Y W H C: key pixels next to drawn ones become C
            const int x = number(w[1]), y = number(w[2]), wd = number(w[3]), ht = number(w[4]);
            checkArea(wd, ht);
            const char c = colour(w[5]);
            std::vector<std::pair<int, int>> marks;
            for (int j = 0; j < ht; ++j)
                for (int i = 0; i < wd; ++i) {
                    if (at(x + i, y + j) != key_) continue;
                    auto drawn = [&](int px, int py) {
                        if (px < x || py < y || px >= x + wd || py >= y + ht) return false;
                        const char v = at(px, py);
                        // Pixels in C do not count as drawn, so repeating the same outline adds no
                        // second ring, and a shape drawn in C gets none.
                        return v != key_ && v != c;
                    };
                    const int px = x + i, py = y + j;
                    if (drawn(px - 1, py) || drawn(px + 1, py) || drawn(px, py - 1) || drawn(px, py + 1))
                        marks.emplace_back(px, py);
                }
            for (auto [px, py] : marks) put(px, py, c);
        } else if (op == "shadow") {
            need(w, 8);  // shadow X Y W H DX DY C: drawn pixels cast C onto key pixels offset by DX, DY
            const int x = number(w[1]), y = number(w[2]), wd = number(w[3]), ht = number(w[4]);
            checkArea(wd, ht);
            const int dx = number(w[5]), dy = number(w[6]);
            const char c = colour(w[7]);
            std::vector<std::pair<int, int>> marks;
            // Only the casting pixel has to lie in the area; its shadow may fall outside. With DX
            // 1 and DY 2, a pixel at 4,4 marks 5,6 if that holds the key colour. Pixels in C cast
            // nothing, so shadows do not cast further ones.
            for (int j = 0; j < ht; ++j)
                for (int i = 0; i < wd; ++i) {
                    const char v = at(x + i, y + j);
                    if (v != key_ && v != c && at(x + i + dx, y + j + dy) == key_)
                        marks.emplace_back(x + i + dx, y + j + dy);
                }
            for (auto [px, py] : marks) put(px, py, c);
        } else if (op == "replace") {
            need(w, 7);
            const int x = number(w[1]), y = number(w[2]), wd = number(w[3]), ht = number(w[4]);
            checkArea(wd, ht);
            const char from = colour(w[5]), to = colour(w[6]);
            for (int j = 0; j < ht; ++j)
                for (int i = 0; i < wd; ++i)
                    if (at(x + i, y + j) == from) put(x + i, y + j, to);
        } else if (op == "copy") {
            need(w, 7);  // copy SX SY W H DX DY [flip]
            const int sx = number(w[1]), sy = number(w[2]), wd = number(w[3]), ht = number(w[4]);
            checkArea(wd, ht);
            const int dx = number(w[5]), dy = number(w[6]);
            const bool flip = w.size() > 7 && w[7] == "flip";
            std::string cells;
            // The source is read in full before drawing, so the two areas may overlap. Key pixels
            // are copied too and overwrite the target, since the canvas never holds '~'.
            for (int j = 0; j < ht && j < kMaxSide; ++j)
                for (int i = 0; i < wd && i < kMaxSide; ++i) cells.push_back(at(sx + i, sy + j));
            if (wd > 0 && ht > 0 && wd <= kMaxSide && ht <= kMaxSide) drawCells(cells, wd, ht, dx, dy, flip, 1);
        } else if (op == "flipcells") {
            need(w, 2);  // mirror every CELLW-wide column of cells left to right, in place
            const int cw = number(w[1]);
            if (cw <= 0) fail("bad cell width");
            // Works on the canvas directly and ignores the origin. At width 40 and cell width 16,
            // columns 0 to 31 are mirrored as two cells and the last 8 stay.
            for (int y = 0; y < height_; ++y)
                for (int x0 = 0; x0 + cw <= width_; x0 += cw) {
                    auto row = canvas_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + x0;
                    std::reverse(row, row + cw);
                }
        } else if (op == "output") {
            need(w, 2);
            const int bits = w.size() > 2 ? number(w[2]) : 24;
            if (bits != 24 && bits != 8) fail("output depth must be 24 or 8");
            PictureOutput out;
            out.path = w[1];
            out.bitsPerPixel = bits;
            out.image.width = width_;
            out.image.height = height_;
            std::map<char, std::uint8_t> index;
            // The whole palette goes out, used or not, so colours added later do not renumber
            // earlier ones between pictures.
            for (char c : order_) {
                index[c] = static_cast<std::uint8_t>(out.image.palette.size());
                out.image.palette.push_back(palette_.at(c));
            }
            // The lookup cannot miss: characters are checked against the palette before they are
            // drawn, and entries are never removed.
            for (char c : canvas_) out.image.pixels.push_back(index.at(c));
            outputs_.push_back(std::move(out));
        } else {
            fail("unknown command '" + op + "'");
        }
    }

    IncludeReader reader_;
    std::vector<SourceLine> lines_;
    std::size_t pos_ = 0;
    const SourceLine* current_ = nullptr;
    std::map<char, Rgb> palette_;
    // Characters in order of first definition, which gives their output index; palette_ sorts by
    // character and would lose that order.
    std::vector<char> order_;
    std::map<std::string, Brush> brushes_;
    std::vector<char> canvas_;
    int width_ = 0, height_ = 0;
    int originX_ = 0, originY_ = 0;
    char key_ = 0;
    std::vector<PictureOutput> outputs_;
};

}  // namespace

// Loading finishes before the first command runs, so an unreadable include fails before anything
// is drawn.
std::vector<PictureOutput> RunPixelScript(const std::string& text, const std::string& sourceName,
                                          const IncludeReader& readInclude) {
    Interpreter interpreter(readInclude);
    interpreter.load(text, sourceName, 0);
    return interpreter.run();
}

}  // namespace pixelart
