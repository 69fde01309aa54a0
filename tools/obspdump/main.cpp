// obspdump FILE: prints an OBSP map as one JSON object on stdout.
#include <cstdio>

#include "common/file_bytes.h"
#include "obsp_json.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: obspdump FILE.obsp\n");
        return 2;
    }
    const auto bytes = common::ReadFileBytes(argv[1]);
    if (!bytes) {
        std::fprintf(stderr, "obspdump: cannot read %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", obspdump::DumpOBSPJson(*bytes, argv[1]).c_str());
    return 0;
}
