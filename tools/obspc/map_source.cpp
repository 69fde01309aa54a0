/*
 * Reads the map text line by line into a MapSource. ParseMapSource strips comments, splits the
 * words and gives each non-empty line to ParseLine, which picks the statement by its first word
 * and uses LineParser to check and convert the rest. Statements are applied in order, and a face
 * statement changes the latest brush, so line order carries meaning. The first bad line throws and
 * no partial result is returned.
 */
#include "map_source.h"

#include <sstream>

#include "common/line_words.h"

namespace obspc {
namespace {

// The position in this list is the index into Brush::faces, and BrushFace derives axis and sign
// from it, so the order cannot change on its own.
int SideIndex(const std::string& word) {
    static const char* sides[] = {"+x", "-x", "+y", "-y", "+z", "-z"};
    for (int i = 0; i < 6; ++i) {
        if (word == sides[i]) return i;
    }
    return -1;
}

// Names go into quoted entity lines and a NUL-separated lump.
bool PlainName(const std::string& word) {
    // The cast makes bytes from 0x80 up pass even where char is signed; without it they would
    // compare as negative and be refused.
    for (const char c : word) {
        if (c == '"' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return !word.empty();
}

// One statement's words; every complaint throws common::SourceError naming
// the source and line.
class LineParser {
public:
    // The source name is held by reference and must outlive the parser, while the words are owned.
    LineParser(std::vector<std::string> words, const std::string& source, int line)
        : words_(std::move(words)), source_(source), line_(line) {}

    // The limits include the keyword itself. Check the count before using the other accessors, as
    // they index the words without a bounds check.
    void Count(std::size_t low, std::size_t high) const {
        if (words_.size() < low || words_.size() > high) Fail("wrong number of values for " + words_[0]);
    }
    float Float(std::size_t i) const {
        const auto value = common::ParseNumber<float>(words_[i]);
        if (!value) Fail("\"" + words_[i] + "\" is not a number");
        return *value;
    }
    void Colour(std::size_t first, std::array<int, 3>& out) const {
        for (int c = 0; c < 3; ++c) {
            const auto value = common::ParseWholeNumber(words_[first + c]);
            if (!value || *value < 0 || *value > 255) Fail("colour values run from 0 to 255");
            out[c] = static_cast<int>(*value);
        }
    }
    // Braced initialisers are evaluated left to right, so the first bad coordinate is the one
    // reported.
    std::array<float, 3> Point(std::size_t first) const { return {Float(first), Float(first + 1), Float(first + 2)}; }
    std::string Name(std::size_t i) const {
        if (!PlainName(words_[i])) Fail("\"" + words_[i] + "\" is not a usable name");
        return words_[i];
    }
    [[noreturn]] void Fail(const std::string& message) const { throw common::SourceError(source_, line_, message); }
    const std::vector<std::string>& words() const { return words_; }
    int line() const { return line_; }

private:
    std::vector<std::string> words_;
    const std::string& source_;
    int line_;
};

void ParseLine(const LineParser& p, MapSource& source) {
    const auto& w = p.words();
    const std::string& keyword = w[0];
    if (keyword == "lightmap_scale" || keyword == "texture_scale") {
        p.Count(2, 2);
        const float value = p.Float(1);
        // Written as a negated range so that a NaN would fail it too.
        if (!(value >= 1 && value <= 4096)) p.Fail(keyword + " must lie between 1 and 4096");
        (keyword == "lightmap_scale" ? source.lightmapScale : source.textureScale) = value;
        return;
    }
    if (keyword == "ambient") {
        p.Count(4, 4);
        p.Colour(1, source.ambient);
        return;
    }
    if (keyword == "brush") {
        Brush brush;
        brush.line = p.line();
        p.Count(8, 8);
        brush.min = p.Point(1);
        brush.max = p.Point(4);
        // The word "none" has no special meaning here; it drops a face only in a face statement.
        const std::string texture = p.Name(7);
        for (int a = 0; a < 3; ++a) {
            if (!(brush.min[a] < brush.max[a])) p.Fail("a brush needs min < max on every axis");
        }
        for (auto& face : brush.faces) face.texture = texture;
        source.brushes.push_back(brush);
        return;
    }
    if (keyword == "face") {
        if (source.brushes.empty()) p.Fail("face before any brush");
        if (w.size() < 3) p.Fail("face SIDE TEXTURE [colour R G B] [scale S T]");
        const int side = SideIndex(w[1]);
        if (side < 0) p.Fail("face side must be one of +x -x +y -y +z -z");
        // The style starts empty and replaces the whole side. A second face line for the same side
        // therefore loses the colour and scale of the first.
        FaceStyle style;
        // With "none" the texture stays empty, which is the mark CollectFaces skips.
        if (w[2] != "none") style.texture = p.Name(2);
        // Options may come in either order, and a repeated one overrides the earlier. The size
        // checks send an incomplete option to the error branch: "face +x t colour 1 2" has 6
        // words, so 3 + 3 < 6 fails.
        for (std::size_t i = 3; i < w.size();) {
            if (w[i] == "colour" && i + 3 < w.size()) {
                std::array<int, 3> colour{};
                p.Colour(i + 1, colour);
                style.colour = colour;
                i += 4;
            } else if (w[i] == "scale" && i + 2 < w.size()) {
                const std::array<float, 2> scale{p.Float(i + 1), p.Float(i + 2)};
                if (!(scale[0] >= 1 && scale[1] >= 1)) p.Fail("texture scales must be at least 1");
                style.scale = scale;
                i += 3;
            } else {
                p.Fail("expected \"colour R G B\" or \"scale S T\" after the texture");
            }
        }
        source.brushes.back().faces[side] = style;
        return;
    }
    if (keyword == "light") {
        Light light;
        // Five words leave the default white, eight add the three colour values.
        if (!(w.size() == 5 || w.size() == 8)) p.Fail("light X Y Z INTENSITY [R G B]");
        light.origin = p.Point(1);
        light.intensity = p.Float(4);
        if (!(light.intensity > 0)) p.Fail("a light's intensity must be above 0");
        if (w.size() == 8) p.Colour(5, light.colour);
        source.lights.push_back(light);
        return;
    }
    if (keyword == "bot") {
        BotPlace bot;
        p.Count(5, 5);
        bot.origin = p.Point(1);
        bot.model = p.Name(4);
        source.bots.push_back(bot);
        return;
    }
    p.Fail("unknown statement \"" + keyword + "\"");
}

}  // namespace

MapSource ParseMapSource(const std::string& text, const std::string& name) {
    MapSource source;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so messages match the line numbers
        // in the source.
        ++lineNumber;
        const std::size_t hash = line.find('#');
        // The cut is made wherever the sign stands, so a name cannot contain "#".
        if (hash != std::string::npos) line.resize(hash);
        auto words = common::SplitWords(line);
        if (words.empty()) continue;
        ParseLine(LineParser(std::move(words), name, lineNumber), source);
    }
    return source;
}

}  // namespace obspc
