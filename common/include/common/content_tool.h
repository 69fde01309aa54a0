#pragma once
// The shell of a content tool: checks the command line, reads the source
// text and catches every failure once, printing "TOOL: message" and exiting
// non-zero (2 for a wrong command line, 1 for the rest) so that a content
// build step stops on bad input. Most tools run as "TOOL SOURCE OUTPUT"; a
// tool with a command line of its own reads it in its step.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/file_bytes.h"

namespace common {

// Writes OUTPUT from the source text; throws common::SourceError for a mistake
// in the source and std::runtime_error for a file it cannot write.
using ContentStep =
    std::function<void(const std::string& text, const std::string& sourcePath, const std::string& outputPath)>;

// Writes one output file whole; throws std::runtime_error "cannot write PATH".
inline void WriteOutputFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (!WriteFileBytes(path, bytes)) throw std::runtime_error("cannot write " + path);
}

// A wrong command line of a tool that reads its own: the message says what
// is wrong; the shell adds the usage.
class ToolUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a source the command line named; a file that cannot be read is the
// tool's failure: "cannot read PATH".
inline std::string ReadSourceText(const std::string& path) {
    auto text = ReadFileText(path);
    if (!text) throw std::runtime_error("cannot read " + path);
    return std::move(*text);
}

// Runs the tool from the arguments after its name; throws ToolUsageError for
// a wrong command line, common::SourceError for a mistake in a source and
// std::runtime_error for a file it cannot read or write.
using ContentCommand = std::function<void(const std::vector<std::string>& arguments)>;

inline int RunContentTool(int argc, const char* const* argv, const char* tool, const char* usage,
                          const ContentCommand& command) {
    try {
        command(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const ToolUsageError& error) {
        std::fprintf(stderr, "%s: %s\nusage: %s\n", tool, error.what(), usage);
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", tool, error.what());
        return 1;
    }
    return 0;
}

inline int RunContentTool(int argc, const char* const* argv, const char* tool, const char* usage,
                          const ContentStep& step) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return 2;
    }
    const auto text = ReadFileText(argv[1]);
    if (!text) {
        std::fprintf(stderr, "%s: cannot read %s\n", tool, argv[1]);
        return 1;
    }
    try {
        step(*text, argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", tool, error.what());
        return 1;
    }
    return 0;
}

}  // namespace common
