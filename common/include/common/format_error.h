#pragma once
// The one error every file reader throws: the file is named in what(), with
// what is wrong in it. Layers that owe their caller another form (a fatal
// report, a false return) catch it in one place and carry it over.
#include <stdexcept>
#include <string>

namespace common {

// A file that exists but whose contents cannot be used.
class FormatError : public std::runtime_error {
public:
    // A message that already names the file, e.g. "models/a.md3: bad magic".
    explicit FormatError(const std::string& message) : std::runtime_error(message), problem_(message) {}
    // "fileName: problem"; the parts stay readable for callers that report
    // them in their own words.
    FormatError(const std::string& fileName, const std::string& problem)
        : std::runtime_error(fileName + ": " + problem), fileName_(fileName), problem_(problem) {}

    const std::string& fileName() const { return fileName_; }  // empty when the message came whole
    const std::string& problem() const { return problem_; }    // the whole message when it came whole

private:
    std::string fileName_;
    std::string problem_;
};

// A file that cannot be opened or read at all. The message is the one the
// games show to the player, e.g. File not found: "models/a.md3".
class MissingFileError : public FormatError {
public:
    using FormatError::FormatError;
};

}  // namespace common
