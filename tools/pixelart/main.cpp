// pixelart SOURCE OUTDIR: draws the pictures a pixel-art source describes and
// writes them as BMP files under OUTDIR.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/file_bytes.h"
#include "pixel_script.h"

namespace fs = std::filesystem;

static std::optional<std::string> ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pixelart SOURCE OUTDIR\n");
        return 2;
    }
    const fs::path source = argv[1];
    const fs::path outDir = argv[2];
    const auto text = ReadText(source);
    if (!text) {
        std::fprintf(stderr, "pixelart: cannot read %s\n", source.c_str());
        return 1;
    }
    try {
        const auto readInclude = [&](const std::string& name) { return ReadText(source.parent_path() / name); };
        const auto pictures = pixelart::RunPixelScript(*text, source.string(), readInclude);
        for (const auto& picture : pictures) {
            const fs::path target = outDir / picture.path;
            fs::create_directories(target.parent_path());
            const auto bytes = picture.bitsPerPixel == 8 ? pixelart::EncodeBmp8(picture.image)
                                                         : pixelart::EncodeBmp24(picture.image);
            if (!common::WriteFileBytes(target.string(), bytes)) {
                std::fprintf(stderr, "pixelart: cannot write %s\n", target.c_str());
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pixelart: %s\n", error.what());
        return 1;
    }
    return 0;
}
