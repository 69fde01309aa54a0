// tldump: prints a zeltiles ".tl" level file as JSON.
//   tldump FILE.tl
#include <cstdio>

#include "common/file_bytes.h"
#include "level_json.h"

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
    TLevelFileData level;
    std::string error;
    if (!ParseLevelFile(*bytes, level, error)) {
        std::fprintf(stderr, "tldump: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::printf("%s\n", LevelToJson(level).c_str());
    return 0;
}
