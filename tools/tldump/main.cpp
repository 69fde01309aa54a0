// tldump: prints a zeltiles ".tl" level file as JSON.
//   tldump FILE.tl
#include <cstdio>

#include "common/file_bytes.h"
#include "common/format_error.h"
#include "level_json.h"

// Exit codes: 0 on success, 1 when the file cannot be read or parsed, 2 for a wrong argument
// count.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tldump FILE.tl\n");
        return 2;
    }
    const auto bytes = common::ReadFileBytes(argv[1]);
    if (!bytes) {
        std::fprintf(stderr, "tldump: cannot read %s\n", argv[1]);
        return 1;
    }
    // Parsing and conversion finish before printf runs, so a FormatError leaves standard output
    // empty.
    try {
        std::printf("%s\n", LevelToJson(ParseLevelFile(*bytes, argv[1])).c_str());
    } catch (const common::FormatError& error) {
        std::fprintf(stderr, "tldump: %s\n", error.what());
        return 1;
    }
    return 0;
}
