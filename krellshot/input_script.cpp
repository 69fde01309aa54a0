/*
 * Parses timed input events from text, one per line, and stops at the first malformed line with an
 * error that names the file and line. Each line is cut at a hash sign, then read word by word as a
 * time, an event name and that event's arguments. The result is in file order with times that
 * never decrease.
 */
#include "input_script.h"

#include <cmath>
#include <sstream>

#include "common/file_bytes.h"
#include "common/format_error.h"
#include "common/key_characters.h"

namespace krellshot {
namespace {

[[noreturn]] void Fail(const std::string& fileName, int line, const std::string& why) {
    throw common::FormatError(fileName, "line " + std::to_string(line) + ": " + why);
}

// Names are case-sensitive, so "d" is refused. Fail does not return, which is why no value follows
// it.
char KeyCode(const std::string& name, const std::string& fileName, int line) {
    if (name == "D" || name == "A" || name == "W" || name == "S") return name[0];
    if (name == "ESC") return common::kEscapeCharacter;
    Fail(fileName, line, "unknown key \"" + name + "\" (D, A, W, S or ESC)");
}

}  // namespace

std::vector<TInputEvent> ParseInputScript(const std::string& text, const std::string& fileName) {
    std::vector<TInputEvent> events;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    double lastTime = 0.0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so messages give the line's true
        // place in the file.
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string timeText;
        if (!(words >> timeText)) continue;
        TInputEvent event;
        std::size_t used = 0;
        try {
            event.time = std::stod(timeText, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // std::stod stops at the first character it cannot use, so "1.5x" uses 3 of 4 characters
        // and is refused. It also accepts "inf" and "nan", hence the finite check. After an
        // exception used is 0, which cannot match a word that has at least one character.
        if (used != timeText.size() || !std::isfinite(event.time) || event.time < 0)
            Fail(fileName, number, "bad time \"" + timeText + "\"");
        // Equal times are allowed, so several events can share one moment.
        if (event.time < lastTime) Fail(fileName, number, "time goes backwards");
        lastTime = event.time;
        std::string name;
        if (!(words >> name)) Fail(fileName, number, "missing event");
        if (name == "key-down" || name == "key-up") {
            std::string key;
            if (!(words >> key)) Fail(fileName, number, "missing key");
            event.kind = name == "key-down" ? TInputKind::KeyDown : TInputKind::KeyUp;
            event.key = KeyCode(key, fileName, number);
        } else if (name == "mouse-down") {
            event.kind = TInputKind::MouseDown;
        } else if (name == "mouse-up") {
            event.kind = TInputKind::MouseUp;
        } else if (name == "mouse-move") {
            event.kind = TInputKind::MouseMove;
            if (!(words >> event.x >> event.y)) Fail(fileName, number, "mouse-move needs X Y");
        } else {
            Fail(fileName, number, "unknown event \"" + name + "\"");
        }
        // This also catches fractional coordinates: "mouse-move 10 20.5" reads 10 and 20, then
        // finds ".5" left over.
        std::string extra;
        if (words >> extra) Fail(fileName, number, "unexpected \"" + extra + "\"");
        events.push_back(event);
    }
    return events;
}

std::vector<TInputEvent> ReadInputScript(const std::string& path) {
    const auto text = common::ReadFileText(path);
    if (!text) throw common::MissingFileError(path, "cannot read the input script");
    return ParseInputScript(*text, path);
}

}  // namespace krellshot
