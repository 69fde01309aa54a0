#pragma once
// Reading text sources, written once for every content tool and reader:
// splitting a line into words, trimming it, turning a word into a number, and LineWords, which reads
// one line's words in order and throws common::SourceError naming the source
// and line on any complaint.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/source_error.h"
#include "common/float_chars.h"

namespace common {

// The blanks every text source is read with: space, tab, CR, LF, VT, FF.
// SplitWords splits at them and Trim takes them off, so that a word never
// carries one at either end whichever helper cut it.
inline constexpr std::string_view kBlanks = " \t\r\n\v\f";

// The words of a line: runs of anything but blanks.
inline std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = line.find_first_not_of(kBlanks);
    while (at != std::string_view::npos) {
        const std::size_t end = line.find_first_of(kBlanks, at);
        words.emplace_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = line.find_first_not_of(kBlanks, end);
    }
    return words;
}

// The text without the blanks at its start and end (a view into it).
inline std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

namespace detail {
// A leading '+' is allowed as in "+3"; std::from_chars itself only takes '-'.
inline std::string_view WithoutPlus(std::string_view word) {
    return word.size() > 1 && word[0] == '+' && word[1] != '-' && word[1] != '+' ? word.substr(1) : word;
}
}  // namespace detail

// The value of a word that is wholly a number ("12", "-0.5", "1e3", "+2"),
// else nullopt. Number is float or double.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view word) {
    word = detail::WithoutPlus(word);
    Number value{};
    const auto [end, error] = FloatFromChars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// The value of a word that is wholly a whole number in the given base
// (digits only, no "0x"), else nullopt; also nullopt outside 64 bits. Not
// long: that is 32 bits on Windows, and a source would read differently there.
inline std::optional<std::int64_t> ParseWholeNumber(std::string_view word, int base = 10) {
    word = detail::WithoutPlus(word);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

class LineWords {
public:
    LineWords(const std::string& line, const std::string& source, int lineNumber)
        : words_(SplitWords(line)), source_(source), lineNumber_(lineNumber) {}

    bool done() const { return next_ >= words_.size(); }
    // The next word without taking it; only when not done().
    const std::string& peek() const { return words_[next_]; }
    std::string word(const char* what) {
        if (done()) fail(std::string("missing ") + what);
        return words_[next_++];
    }
    float number(const char* what) {
        const std::string text = word(what);
        const auto value = ParseNumber<float>(text);
        if (!value) fail("'" + text + "' is not a number (" + what + ")");
        return *value;
    }
    int integer(const char* what) {
        const float value = number(what);
        if (value != static_cast<float>(static_cast<int>(value))) fail(std::string(what) + " must be a whole number");
        return static_cast<int>(value);
    }
    // Everything left, joined by single spaces.
    std::string rest() {
        std::string text;
        while (!done()) text += (text.empty() ? "" : " ") + words_[next_++];
        return text;
    }
    void end() {
        if (!done()) fail("unexpected text '" + words_[next_] + "'");
    }
    [[noreturn]] void fail(const std::string& message) const { throw SourceError(source_, lineNumber_, message); }
    int lineNumber() const { return lineNumber_; }

private:
    std::vector<std::string> words_;
    std::size_t next_ = 0;
    std::string source_;
    int lineNumber_;
};

}  // namespace common
