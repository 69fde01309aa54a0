/*
 * Parses the line-based icon text into an IconSource. Read strips the comment from each line and
 * hands the remaining words to ReadCommand, which either updates the reader's state (canvas, named
 * colours, current size range, shadow) or appends a shape stamped with that state. The canvas has
 * to come first because coordinate limits are measured against it, and colours must be defined
 * before use. Errors go through words.fail, and the code following such a call relies on it not
 * returning. What comes out meets the point, stop and range limits that the drawing code depends
 * on.
 */
#include "icon_source.h"

#include <cctype>
#include <cmath>
#include <map>
#include <sstream>

#include "common/line_words.h"

namespace icongen {
namespace {

using Words = common::LineWords;

// Only plain decimal numbers: no "inf", "nan" or hex, which strtof would take.
bool IsNumber(const std::string& word) {
    // Only a leading minus is skipped; a plus sign or an exponent is refused. "-8.5", ".5" and
    // "5." pass, while "-" and "." fail for want of a digit.
    std::size_t at = word[0] == '-' ? 1 : 0;
    bool digits = false;
    bool dot = false;
    for (; at < word.size(); ++at) {
        if (std::isdigit(static_cast<unsigned char>(word[at]))) {
            digits = true;
        } else if (word[at] == '.' && !dot) {
            dot = true;
        } else {
            return false;
        }
    }
    return digits;
}

// A name starts with a letter, so it can be mistaken neither for a number, which would extend a
// point list, nor for a # colour. The two gradient words are reserved because ReadPaint looks for
// them where a colour could stand.
bool IsName(const std::string& word) {
    if (!std::isalpha(static_cast<unsigned char>(word[0]))) return false;
    for (const char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return word != "linear" && word != "radial";
}

// Returns -1 for anything that is not a hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes #RRGGBB or #RRGGBBAA; without the last pair alpha is 1. "#FFD04080" gives 1, 208/255,
// 64/255 and 128/255. An empty result is not yet an error, as the caller goes on to try the word
// as a name.
std::optional<Rgba> ParseHexColour(const std::string& word) {
    if (word.size() != 7 && word.size() != 9) return std::nullopt;
    if (word[0] != '#') return std::nullopt;
    float channels[4] = {0, 0, 0, 1};
    for (std::size_t i = 1, channel = 0; i < word.size(); i += 2, ++channel) {
        const int high = HexDigit(word[i]);
        const int low = HexDigit(word[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        channels[channel] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Rgba{channels[0], channels[1], channels[2], channels[3]};
}

// Holds the state of one parse, which builds up line by line. An instance serves for one text: a
// second Read would find the canvas already set.
class SourceReader {
public:
    explicit SourceReader(const std::string& sourceName) : sourceName_(sourceName) {}

    IconSource Read(const std::string& text) {
        std::istringstream lines(text);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            // Blank and comment lines are counted as well, so reported numbers match the text.
            ++number;
            line.erase(CommentStart(line));
            Words words(line, sourceName_, number);
            if (!words.done()) ReadCommand(words);
        }
        // The canvas is still 0 here only if no canvas line was read, since an out-of-range one
        // has already failed. The error belongs to no line, so none is given.
        if (source_.canvas <= 0) throw common::SourceError(sourceName_, "no canvas");
        return source_;
    }

private:
    // A comment is a line starting with '#', or a '#' followed by a space or
    // the line's end; colours (#RRGGBB) never are.
    static std::size_t CommentStart(const std::string& line) {
        // A '#' that opens the line starts a comment whatever follows it, even something shaped
        // like a colour.
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] == '#') return first;
        // Later ones must be followed by space or the line's end. In "colour gold #FFD040 # warm"
        // the first is passed over and the second cuts the line.
        for (std::size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1)) {
            if (at + 1 == line.size() || std::isspace(static_cast<unsigned char>(line[at + 1]))) return at;
        }
        // Erasing from the line's length removes nothing, so a line without a comment stays whole.
        return line.size();
    }

    void ReadCommand(Words& words) {
        const std::string command = words.word("command");
        if (command == "canvas") {
            if (source_.canvas > 0) words.fail("canvas given twice");
            source_.canvas = words.number("canvas side");
            // Written as a negated range test so that a NaN, for which every comparison is false,
            // would be refused too.
            if (!(source_.canvas >= 1 && source_.canvas <= kMaxCanvas)) words.fail("canvas side out of range");
            words.end();
            return;
        }
        if (source_.canvas <= 0) words.fail("'" + command + "' before canvas");
        if (command == "colour") {
            const std::string name = words.word("colour name");
            if (!IsName(name)) words.fail("'" + name + "' is not a colour name");
            // The right side is evaluated first, so a colour may be defined from an earlier name
            // but not from itself while still unknown. Defining a name again replaces it for later
            // lines; shapes already read keep the values they copied.
            colours_[name] = Colour(words);
            words.end();
        } else if (command == "sizes") {
            ReadSizes(words);
        } else if (command == "shadow") {
            DropShadow shadow;
            shadow.offset = ReadPoint(words);
            shadow.blur = Length(words, "blur");
            shadow.colour = Colour(words);
            words.end();
            // There is one shadow for the whole icon: a later line replaces an earlier one, and
            // the current size range does not apply to it.
            source_.shadow = shadow;
        } else {
            source_.shapes.push_back(ReadShape(command, words));
        }
    }

    // Sets the range given to the shapes that follow, until the next such line. Shapes already
    // read keep theirs. Both ends are inclusive, so "sizes 16 16" means one size.
    void ReadSizes(Words& words) {
        if (!words.done() && words.peek() == "all") {
            words.word("all");
            minSize_ = 0;
            maxSize_ = kMaxIconSize;
        } else {
            minSize_ = Size(words, "smallest size");
            maxSize_ = Size(words, "largest size");
            if (minSize_ > maxSize_) words.fail("smallest size above largest");
        }
        words.end();
    }

    // Reads the shape's geometry, then its paint, which comes last for every kind. Each branch
    // that succeeds leaves at least one point, which the drawing code reads without asking.
    Shape ReadShape(const std::string& command, Words& words) {
        Shape shape;
        shape.minSize = minSize_;
        shape.maxSize = maxSize_;
        if (command == "disc") {
            shape.kind = ShapeKind::Disc;
            shape.points = {ReadPoint(words)};
            shape.radius = Length(words, "radius");
        } else if (command == "ellipse") {
            shape.kind = ShapeKind::Ellipse;
            shape.points = {ReadPoint(words)};
            shape.radius = Length(words, "x radius");
            shape.radiusY = Length(words, "y radius");
            shape.angle = Angle(words, "angle");
        } else if (command == "ring" || command == "arc") {
            shape.kind = command == "ring" ? ShapeKind::Ring : ShapeKind::Arc;
            shape.points = {ReadPoint(words)};
            shape.radius = Length(words, "radius");
            shape.width = Length(words, "width");
            if (shape.kind == ShapeKind::Arc) {
                shape.fromAngle = Angle(words, "start angle");
                shape.toAngle = Angle(words, "end angle");
            }
        } else if (command == "line" || command == "stroke") {
            shape.kind = command == "line" ? ShapeKind::Line : ShapeKind::Stroke;
            // The width precedes the points because the point list has no count and would swallow
            // a number placed after it.
            shape.width = Length(words, "width");
            shape.points = ReadPoints(words, command == "line" ? 2 : 3);
        } else if (command == "poly") {
            shape.kind = ShapeKind::Polygon;
            shape.points = ReadPoints(words, 3);
        } else {
            words.fail("unknown command '" + command + "'");
        }
        shape.paint = ReadPaint(words);
        words.end();
        return shape;
    }

    // Takes pairs until a word is not a number, which is where the paint begins. An odd count
    // fails inside ReadPoint: in "poly 0 0 16 0 8 #FFFFFF" the colour is read as the missing y.
    std::vector<Point> ReadPoints(Words& words, std::size_t least) {
        std::vector<Point> points;
        while (!words.done() && IsNumber(words.peek())) {
            if (points.size() == kMaxPoints) words.fail("more than " + std::to_string(kMaxPoints) + " points");
            points.push_back(ReadPoint(words));
        }
        if (points.size() < least) words.fail("needs at least " + std::to_string(least) + " points");
        return points;
    }

    // Leaves exactly one stop for a solid paint and 2 to kMaxStops for a gradient, as the gradient
    // lookup requires.
    Paint ReadPaint(Words& words) {
        Paint paint;
        const std::string kind = words.done() ? std::string() : words.peek();
        if (kind == "linear" || kind == "radial") {
            words.word("paint");
            paint.kind = kind == "linear" ? PaintKind::Linear : PaintKind::Radial;
            paint.from = ReadPoint(words);
            if (paint.kind == PaintKind::Linear) {
                paint.to = ReadPoint(words);
            } else {
                paint.radius = Length(words, "gradient radius");
            }
            // Gradient colours run to the end of the line, so nothing can follow them.
            while (!words.done()) {
                if (paint.stops.size() == kMaxStops) words.fail("more than " + std::to_string(kMaxStops) + " colours");
                paint.stops.push_back(Colour(words));
            }
            if (paint.stops.size() < 2) words.fail("a gradient needs at least two colours");
        } else {
            paint.stops = {Colour(words)};
        }
        return paint;
    }

    Rgba Colour(Words& words) {
        const std::string word = words.word("colour");
        if (const auto hex = ParseHexColour(word)) return *hex;
        const auto named = colours_.find(word);
        if (named == colours_.end()) words.fail("unknown colour '" + word + "'");
        return named->second;
    }

    // Reads a number in design units, for positions as well as lengths.
    float Coordinate(Words& words, const char* what) {
        const std::string word = words.word(what);
        if (!IsNumber(word)) words.fail("'" + word + "' is not a number (" + what + ")");
        const float value = std::strtof(word.c_str(), nullptr);
        // Allows up to four canvas sides either way, so shapes may hang over the edge: -64 to 64
        // on a canvas of 16. A digit string too long for a float becomes infinity and is refused
        // here as well.
        if (!(std::fabs(value) <= 4 * source_.canvas)) words.fail(std::string(what) + " too far outside the canvas");
        return value;
    }

    Point ReadPoint(Words& words) {
        const float x = Coordinate(words, "x");
        return {x, Coordinate(words, "y")};
    }

    float Length(Words& words, const char* what) {
        const float value = Coordinate(words, what);
        if (value < 0) words.fail(std::string(what) + " must not be negative");
        return value;
    }

    // Has its own limit rather than Coordinate's, since degrees do not scale with the canvas.
    // Negative angles and more than one turn are allowed.
    float Angle(Words& words, const char* what) {
        const std::string word = words.word(what);
        if (!IsNumber(word)) words.fail("'" + word + "' is not a number (" + what + ")");
        const float value = std::strtof(word.c_str(), nullptr);
        if (!(std::fabs(value) <= 720)) words.fail(std::string(what) + " must be within -720..720 degrees");
        return value;
    }

    int Size(Words& words, const char* what) {
        const std::string word = words.word(what);
        // At most five plain digits, which also keeps stoi from overflowing. The range proper is
        // checked after the conversion.
        if (!IsNumber(word) || word.find('.') != std::string::npos || word[0] == '-' || word.size() > 5)
            words.fail("'" + word + "' is not a size in pixels (" + what + ")");
        const int value = std::stoi(word);
        if (value < 1 || value > kMaxIconSize) words.fail(std::string(what) + " out of range");
        return value;
    }

    std::string sourceName_;
    // Its canvas of 0 doubles as the mark that no canvas line has been read yet.
    IconSource source_;
    std::map<std::string, Rgba> colours_;
    // The starting range equals "sizes all", so shapes before any sizes line are drawn at every
    // size.
    int minSize_ = 0;
    int maxSize_ = kMaxIconSize;
};

}  // namespace

IconSource ParseIconSource(const std::string& text, const std::string& sourceName) {
    return SourceReader(sourceName).Read(text);
}

}  // namespace icongen
