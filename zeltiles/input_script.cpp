/*
 * Turns script text into entries sorted by tick and answers which keys are held at a given tick.
 * TryLoad reads the file and hands its text to Parse, which checks and collects the lines; KeysAt
 * then searches the result. Parse's refusal of ticks that do not rise is what keeps the list
 * sorted for that search.
 */
#include "input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

#include "common/file_bytes.h"

namespace {

struct NamedKey {
    const char* name;
    std::uint8_t code;
};

constexpr NamedKey ScriptKeys[] = {
    {"ESC", platform::KeyEscape},        {"SPACE", platform::KeySpace}, {"LEFT", platform::KeyLeft},
    {"RIGHT", platform::KeyRight},       {"UP", platform::KeyUp},       {"DOWN", platform::KeyDown},
    {"LCTRL", platform::KeyLeftControl},
};

// Upper-cases its own copy of the name first, so "left" finds LEFT; code is left alone when
// nothing matches.
bool KeyCode(std::string name, std::uint8_t& code) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    for (const auto& key : ScriptKeys) {
        if (name == key.name) {
            code = key.code;
            return true;
        }
    }
    return false;
}

// The whole word must be digits: "12x" stops before the end and fails, and so do "-3" and a number
// too big for 64 bits.
bool ParseTick(const std::string& word, std::uint64_t& tick) {
    const char* end = word.data() + word.size();
    const auto [last, problem] = std::from_chars(word.data(), end, tick);
    return problem == std::errc() && last == end;
}

}  // namespace

bool InputScript::Parse(const std::string& text, std::string& error) {
    // Entries collect here and replace entries_ only after the last line has passed, so a failed
    // parse keeps the earlier script.
    std::vector<Entry> entries;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        const auto where = "input script line " + std::to_string(lineNumber) + ": ";
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        Entry entry;
        if (!ParseTick(word, entry.tick) || entry.tick == 0) {
            error = where + "\"" + word + "\" is not a tick number (1 or more)";
            return false;
        }
        if (!entries.empty() && entry.tick <= entries.back().tick) {
            error = where + "tick " + std::to_string(entry.tick) + " does not rise above tick " +
                    std::to_string(entries.back().tick);
            return false;
        }
        while (words >> word) {
            std::uint8_t code = 0;
            if (!KeyCode(word, code)) {
                error = where + "unknown key \"" + word + "\" (keys: ESC SPACE LEFT RIGHT UP DOWN LCTRL)";
                return false;
            }
            entry.keys.push_back(code);
        }
        entries.push_back(std::move(entry));
    }
    entries_ = std::move(entries);
    return true;
}

bool InputScript::TryLoad(const std::string& path, std::string& error) {
    const auto bytes = common::ReadFileBytes(path);
    if (!bytes) {
        error = "cannot read input script " + path;
        return false;
    }
    if (!Parse(std::string(bytes->begin(), bytes->end()), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

void InputScript::KeysAt(std::uint64_t tick, platform::KeyboardState& state) const {
    state.fill(0);
    // Finds the first entry later than tick; the one before it is in force. With entries at 10 and
    // 20, tick 15 uses 10, tick 20 uses 20, and tick 9 has none, so all keys stay up.
    const auto after = std::upper_bound(entries_.begin(), entries_.end(), tick,
                                        [](std::uint64_t t, const Entry& e) { return t < e.tick; });
    if (after == entries_.begin()) return;
    for (const std::uint8_t code : std::prev(after)->keys) state[code] = 0x80;
}
