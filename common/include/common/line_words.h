#pragma once
// The words of one line of a text source, read in order and turned into
// values; every complaint names the source and line. Error is the
// exception type the reader throws (built from a message).
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace common {

template <typename Error>
class LineWords {
public:
    LineWords(const std::string& line, const std::string& source, int number) : source_(source), number_(number) {
        std::istringstream words(line);
        std::string word;
        while (words >> word) words_.push_back(word);
    }

    bool done() const { return next_ >= words_.size(); }
    // The next word without taking it; only when not done().
    const std::string& peek() const { return words_[next_]; }
    std::string word(const char* what) {
        if (done()) fail(std::string("missing ") + what);
        return words_[next_++];
    }
    float number(const char* what) {
        const std::string text = word(what);
        char* end = nullptr;
        const float value = std::strtof(text.c_str(), &end);
        if (end == text.c_str() || *end != '\0') fail("'" + text + "' is not a number (" + what + ")");
        return value;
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
    [[noreturn]] void fail(const std::string& message) const {
        throw Error(source_ + ":" + std::to_string(number_) + ": " + message);
    }
    int number() const { return number_; }

private:
    std::vector<std::string> words_;
    std::size_t next_ = 0;
    std::string source_;
    int number_;
};

}  // namespace common
