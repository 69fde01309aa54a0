// pixelart SOURCE OUTDIR: draws the pictures a pixel-art source describes and
// writes them as BMP files under OUTDIR.
#include <filesystem>

#include "common/content_tool.h"
#include "pixel_script.h"

namespace fs = std::filesystem;

// Encodes each picture at the depth its script asked for and writes it below the output directory,
// creating folders as needed. The whole script runs before the first file is written, so a script
// error leaves no pictures from that run.
int main(int argc, char** argv) {
    return common::RunContentTool(
        argc, argv, "pixelart", "pixelart SOURCE OUTDIR",
        [](const std::string& text, const std::string& sourcePath, const std::string& outDir) {
            const fs::path source = sourcePath;
            // Names resolve against the folder of SOURCE, even when the include line stands in an
            // included file elsewhere.
            const auto readInclude = [&](const std::string& name) {
                return common::ReadFileText((source.parent_path() / name).string());
            };
            for (const auto& picture : pixelart::RunPixelScript(text, sourcePath, readInclude)) {
                const fs::path target = fs::path(outDir) / picture.path;
                fs::create_directories(target.parent_path());
                common::WriteOutputFile(target.string(), picture.bitsPerPixel == 8
                                                             ? pixelart::EncodeBmp8(picture.image)
                                                             : pixelart::EncodeBmp24(picture.image));
            }
        });
}
