#pragma once
// The shell of a content tool run as "TOOL SOURCE OUTPUT": checks the command
// line, reads the source text and catches every failure once, printing
// "TOOL: message" and exiting non-zero (2 for a wrong command line, 1 for the
// rest) so that a content build step stops on bad input.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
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
