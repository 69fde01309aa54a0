// tlmake: compiles a zeltiles level source (text) into a ".tl" level file.
//   tlmake SOURCE OUTPUT.tl
#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/file_bytes.h"
#include "level_source.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tlmake SOURCE OUTPUT.tl\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tlmake: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const auto result = CompileLevelSource(text.str());
    if (!result.ok) {
        std::fprintf(stderr, "%s: %s\n", argv[1], result.error.c_str());
        return 1;
    }
    if (!common::WriteFileBytes(argv[2], EncodeLevelFile(result.level))) {
        std::fprintf(stderr, "tlmake: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
