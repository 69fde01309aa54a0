#include "map_source.h"

#include <charconv>
#include <sstream>

namespace obspc {
namespace {

bool ReadFloat(const std::string& word, float& out) {
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}

bool ReadInt(const std::string& word, int& out, int low, int high) {
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, out);
    return result.ec == std::errc() && result.ptr == end && out >= low && out <= high;
}

int SideIndex(const std::string& word) {
    static const char* sides[] = {"+x", "-x", "+y", "-y", "+z", "-z"};
    for (int i = 0; i < 6; ++i) {
        if (word == sides[i]) return i;
    }
    return -1;
}

// Names go into quoted entity lines and a NUL-separated lump.
bool PlainName(const std::string& word) {
    for (const char c : word) {
        if (c == '"' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return !word.empty();
}

class LineParser {
public:
    LineParser(std::vector<std::string> words, std::string& error) : words_(std::move(words)), error_(error) {}

    bool Count(std::size_t low, std::size_t high) {
        if (words_.size() < low || words_.size() > high) return Fail("wrong number of values for " + words_[0]);
        return true;
    }
    bool Float(std::size_t i, float& out) {
        return ReadFloat(words_[i], out) || Fail("\"" + words_[i] + "\" is not a number");
    }
    bool Colour(std::size_t first, std::array<int, 3>& out) {
        for (int c = 0; c < 3; ++c) {
            if (!ReadInt(words_[first + c], out[c], 0, 255)) return Fail("colour values run from 0 to 255");
        }
        return true;
    }
    bool Point(std::size_t first, std::array<float, 3>& out) {
        return Float(first, out[0]) && Float(first + 1, out[1]) && Float(first + 2, out[2]);
    }
    bool Name(std::size_t i, std::string& out) {
        if (!PlainName(words_[i])) return Fail("\"" + words_[i] + "\" is not a usable name");
        out = words_[i];
        return true;
    }
    bool Fail(const std::string& message) {
        error_ = message;
        return false;
    }
    const std::vector<std::string>& words() const { return words_; }

private:
    std::vector<std::string> words_;
    std::string& error_;
};

bool ParseLine(LineParser& p, MapSource& source, int lineNumber) {
    const auto& w = p.words();
    const std::string& keyword = w[0];
    if (keyword == "lightmap_scale" || keyword == "texture_scale") {
        float value = 0;
        if (!p.Count(2, 2) || !p.Float(1, value)) return false;
        if (!(value >= 1 && value <= 4096)) return p.Fail(keyword + " must lie between 1 and 4096");
        (keyword == "lightmap_scale" ? source.lightmapScale : source.textureScale) = value;
        return true;
    }
    if (keyword == "ambient") return p.Count(4, 4) && p.Colour(1, source.ambient);
    if (keyword == "brush") {
        Brush brush;
        brush.line = lineNumber;
        std::string texture;
        if (!p.Count(8, 8) || !p.Point(1, brush.min) || !p.Point(4, brush.max) || !p.Name(7, texture)) return false;
        for (int a = 0; a < 3; ++a) {
            if (!(brush.min[a] < brush.max[a])) return p.Fail("a brush needs min < max on every axis");
        }
        for (auto& face : brush.faces) face.texture = texture;
        source.brushes.push_back(brush);
        return true;
    }
    if (keyword == "face") {
        if (source.brushes.empty()) return p.Fail("face before any brush");
        if (w.size() < 3) return p.Fail("face SIDE TEXTURE [colour R G B] [scale S T]");
        const int side = SideIndex(w[1]);
        if (side < 0) return p.Fail("face side must be one of +x -x +y -y +z -z");
        FaceStyle style;
        if (w[2] != "none" && !p.Name(2, style.texture)) return false;
        for (std::size_t i = 3; i < w.size();) {
            if (w[i] == "colour" && i + 3 < w.size()) {
                std::array<int, 3> colour{};
                if (!p.Colour(i + 1, colour)) return false;
                style.colour = colour;
                i += 4;
            } else if (w[i] == "scale" && i + 2 < w.size()) {
                std::array<float, 2> scale{};
                if (!p.Float(i + 1, scale[0]) || !p.Float(i + 2, scale[1])) return false;
                if (!(scale[0] >= 1 && scale[1] >= 1)) return p.Fail("texture scales must be at least 1");
                style.scale = scale;
                i += 3;
            } else {
                return p.Fail("expected \"colour R G B\" or \"scale S T\" after the texture");
            }
        }
        source.brushes.back().faces[side] = style;
        return true;
    }
    if (keyword == "light") {
        Light light;
        if (!(w.size() == 5 || w.size() == 8)) return p.Fail("light X Y Z INTENSITY [R G B]");
        if (!p.Point(1, light.origin) || !p.Float(4, light.intensity)) return false;
        if (!(light.intensity > 0)) return p.Fail("a light's intensity must be above 0");
        if (w.size() == 8 && !p.Colour(5, light.colour)) return false;
        source.lights.push_back(light);
        return true;
    }
    if (keyword == "bot") {
        BotPlace bot;
        if (!p.Count(5, 5) || !p.Point(1, bot.origin) || !p.Name(4, bot.model)) return false;
        source.bots.push_back(bot);
        return true;
    }
    return p.Fail("unknown statement \"" + keyword + "\"");
}

}  // namespace

bool ParseMapSource(const std::string& text, const std::string& name, MapSource& source, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream wordStream(line);
        std::vector<std::string> words;
        for (std::string word; wordStream >> word;) words.push_back(word);
        if (words.empty()) continue;
        std::string message;
        LineParser parser(std::move(words), message);
        if (!ParseLine(parser, source, lineNumber)) {
            error = name + ":" + std::to_string(lineNumber) + ": " + message;
            return false;
        }
    }
    return true;
}

}  // namespace obspc
