// icongen SOURCE OUTDIR NAME SIZE...: draws an icon source at each size and
// writes OUTDIR/<size>x<size>/apps/NAME.png, the freedesktop icon theme layout.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "common/file_bytes.h"
#include "common/png_writer.h"
#include "icon_raster.h"
#include "icon_source.h"

namespace fs = std::filesystem;

namespace {

std::optional<int> ParseSize(const std::string& text) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int size = std::stoi(text);
    if (size < 1 || size > icongen::kMaxIconSize) return std::nullopt;
    return size;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: icongen SOURCE OUTDIR NAME SIZE...\n");
        return 2;
    }
    const fs::path source = argv[1];
    const fs::path outDir = argv[2];
    const std::string name = argv[3];
    const auto text = common::ReadFileText(source.string());
    if (!text) {
        std::fprintf(stderr, "icongen: cannot read %s\n", source.c_str());
        return 1;
    }
    try {
        const icongen::IconSource icon = icongen::ParseIconSource(*text, source.string());
        for (int i = 4; i < argc; ++i) {
            const std::optional<int> size = ParseSize(argv[i]);
            if (!size) {
                std::fprintf(stderr, "icongen: '%s' is not a size from 1 to %d\n", argv[i], icongen::kMaxIconSize);
                return 2;
            }
            const std::string folder = std::to_string(*size) + "x" + std::to_string(*size);
            const fs::path target = outDir / folder / "apps" / (name + ".png");
            fs::create_directories(target.parent_path());
            std::string error;
            if (!common::WritePng(target.string(), icongen::RenderIcon(icon, *size), &error)) {
                std::fprintf(stderr, "icongen: cannot write %s: %s\n", target.c_str(), error.c_str());
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "icongen: %s\n", error.what());
        return 1;
    }
    return 0;
}
