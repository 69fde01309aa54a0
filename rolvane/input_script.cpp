/*
 * Turns the text of a key script into a list of timed key events. Each line is cut at its comment,
 * split into words and checked as time, event and key, in that order. The first bad line ends the
 * parse with an exception, so a caller gets the whole script or nothing. Sorting comes last, so
 * errors follow the order of the file.
 */
#include "input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "common/format_error.h"
#include "common/key_characters.h"
#include "common/float_chars.h"

namespace rolvane {

namespace {

struct KeyName {
    std::string_view name;
    char32_t key;
};
constexpr KeyName kKeys[] = {{"d", U'd'}, {"a", U'a'}, {"w", U'w'}, {"-", U'-'}, {"ESC", common::kEscapeCharacter},
                             {"в", U'в'}, {"ф", U'ф'}, {"ц", U'ц'}};

// The words are views into the line, so they hold only as long as the script's text does. Counting
// '\r' as a blank lets files with Windows line ends through.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

[[noreturn]] void Fail(const std::string& fileName, int line, const std::string& why) {
    throw common::FormatError(fileName + ":" + std::to_string(line) + ": " + why);
}

}  // namespace

std::vector<TInputEvent> ParseInputScript(std::string_view text, const std::string& fileName) {
    std::vector<TInputEvent> events;
    int lineNumber = 0;
    std::size_t position = 0;
    while (position <= text.size()) {
        // Without a newline, find gives npos and min turns it into the text's end, so an
        // unfinished last line is still read. position then becomes size + 1, which ends the loop.
        const std::size_t end = std::min(text.find('\n', position), text.size());
        std::string_view line = text.substr(position, end - position);
        position = end + 1;
        ++lineNumber;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) continue;
        if (words.size() != 3) Fail(fileName, lineNumber, "expected TIME key-down|key-up KEY");

        TInputEvent event;
        event.Line = lineNumber;
        const auto [rest, error] =
            common::FloatFromChars(words[0].data(), words[0].data() + words[0].size(), event.Time);
        // The number must fill the whole word, so "1.5x" is refused, as are infinities and NaN,
        // which would upset the sort.
        if (error != std::errc() || rest != words[0].data() + words[0].size() || !std::isfinite(event.Time) ||
            event.Time < 0.0)
            Fail(fileName, lineNumber, "bad time \"" + std::string(words[0]) + "\"");
        if (words[1] == "key-down")
            event.Down = true;
        else if (words[1] != "key-up")
            Fail(fileName, lineNumber, "unknown event \"" + std::string(words[1]) + "\"");
        const auto key =
            std::find_if(std::begin(kKeys), std::end(kKeys), [&](const KeyName& k) { return k.name == words[2]; });
        if (key == std::end(kKeys)) Fail(fileName, lineNumber, "unknown key \"" + std::string(words[2]) + "\"");
        event.Key = key->key;
        events.push_back(event);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const TInputEvent& a, const TInputEvent& b) { return a.Time < b.Time; });
    return events;
}

}  // namespace rolvane
