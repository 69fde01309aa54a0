#pragma once
// The one error every content tool throws for bad input: a text source's
// mistake (naming the source and line), or content its output format cannot
// hold. Each tool's main() catches it once, prints it and exits non-zero.
#include <stdexcept>
#include <string>

namespace common {

class SourceError : public std::runtime_error {
public:
    // A mistake on one line: "source:line: message".
    SourceError(const std::string& source, int line, const std::string& message)
        : std::runtime_error(source + ":" + std::to_string(line) + ": " + message), source_(source), line_(line) {}
    // A mistake of the source as a whole (seen at its end): "source: message".
    SourceError(const std::string& source, const std::string& message)
        : std::runtime_error(source + ": " + message), source_(source) {}
    // Content the output cannot hold, found after the source was read.
    explicit SourceError(const std::string& message) : std::runtime_error(message) {}

    const std::string& source() const { return source_; }
    int line() const { return line_; }  // 0 when the fault has no single line

private:
    std::string source_;
    int line_ = 0;
};

}  // namespace common
