// modmaker SONG OUT: writes the tracker module a song text describes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/file_bytes.h"
#include "song_source.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: modmaker SONG OUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "modmaker: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        const auto bytes = modmaker::EncodeMod(modmaker::ParseSong(text.str(), argv[1]));
        const std::filesystem::path target = argv[2];
        if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
        if (!common::WriteFileBytes(target.string(), bytes)) {
            std::fprintf(stderr, "modmaker: cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "modmaker: %s\n", error.what());
        return 1;
    }
    return 0;
}
