// icongen SOURCE OUTDIR NAME SIZE...: draws an icon source at each size and
// writes OUTDIR/<size>x<size>/apps/NAME.png, the freedesktop icon theme layout.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/content_tool.h"
#include "common/png_writer.h"
#include "icon_raster.h"
#include "icon_source.h"

namespace fs = std::filesystem;

namespace {

// Accepts one to four digits and nothing else. The tests run left to right, so stoi is reached
// only with text it can convert without throwing.
int IconSize(const std::string& text) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(text) < 1 || std::stoi(text) > icongen::kMaxIconSize)
        throw common::ToolUsageError("'" + text + "' is not a size from 1 to " + std::to_string(icongen::kMaxIconSize));
    return std::stoi(text);
}

void DrawIcons(const std::vector<std::string>& arguments) {
    if (arguments.size() < 4) throw common::ToolUsageError("wants a source, a folder, a name and sizes");
    const fs::path source = arguments[0];
    const fs::path outDir = arguments[1];
    const std::string& name = arguments[2];
    std::vector<int> sizes;
    // All sizes are checked before the source is read or a folder made, so a mistyped last size
    // leaves no half-finished output.
    for (std::size_t i = 3; i < arguments.size(); ++i) sizes.push_back(IconSize(arguments[i]));
    // Parsed once and drawn afresh for each size, because the shapes shown and the samples per
    // pixel depend on it.
    const icongen::IconSource icon = icongen::ParseIconSource(common::ReadSourceText(source.string()), source.string());
    for (const int size : sizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const fs::path target = outDir / folder / "apps" / (name + ".png");
        // Creates missing parents and accepts folders that already exist.
        fs::create_directories(target.parent_path());
        std::string error;
        // A failed write stops the run; pictures written for earlier sizes stay in place.
        if (!common::WritePng(target.string(), icongen::RenderIcon(icon, size), &error))
            throw std::runtime_error("cannot write " + target.string() + ": " + error);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return common::RunContentTool(argc, argv, "icongen", "icongen SOURCE OUTDIR NAME SIZE...", DrawIcons);
}
