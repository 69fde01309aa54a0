// modelgen: builds MD3 and 3DS models (with skins and animation.cfg) from a
// text description, and renders preview sheets of them.
//
//   modelgen DESCRIPTION --out DIR
//   modelgen DESCRIPTION --preview OUT.png [--anim NAME]... [--weapon DESCRIPTION]
//            [--textures PNGDIR] [--yaw DEG] [--pitch DEG] [--columns N]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "common/line_words.h"
#include "description.h"
#include "model_builder.h"
#include "preview.h"

namespace {

// Reads a description, replacing each "include FILE" line (a path relative
// to the including file) by that file's text, so characters can share a
// skeleton and poses; "define KEY VALUE" makes later "$KEY" words read VALUE.
std::string ReadWithIncludes(const std::filesystem::path& path, int depth,
                             std::map<std::string, std::string>& defines) {
    if (depth > 8) throw common::SourceError("includes nested too deeply at " + path.string());
    const auto source = common::ReadFileText(path.string());
    if (!source) throw std::runtime_error("cannot read " + path.string());
    std::istringstream lines(*source);
    std::string text, line;
    while (std::getline(lines, line)) {
        for (const auto& [key, value] : defines)
            for (std::size_t at = line.find("$" + key); at != std::string::npos; at = line.find("$" + key, at))
                line.replace(at, key.size() + 1, value);
        const auto words = common::SplitWords(line);
        if (words.size() >= 2 && words[0] == "include") {
            text += ReadWithIncludes(path.parent_path() / words[1], depth + 1, defines);
        } else if (words.size() >= 3 && words[0] == "define") {
            defines[words[1]] = words[2];
            text += "\n";
        } else {
            text += line + "\n";
        }
    }
    return text;
}

modelgen::Description LoadDescription(const std::string& path) {
    std::map<std::string, std::string> defines;
    return modelgen::ParseDescription(ReadWithIncludes(path, 0, defines), path);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: modelgen DESCRIPTION [--out DIR] [--preview OUT.png [--anim NAME]... [--weapon DESCRIPTION]\n"
                 "                [--textures PNGDIR] [--yaw DEG] [--pitch DEG] [--columns N] [--file NAME]]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string input = argv[1], outDir, previewPath, weaponPath;
    modelgen::PreviewRequest request;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(arg + " needs a value");
            return argv[++i];
        };
        try {
            if (arg == "--out")
                outDir = next();
            else if (arg == "--preview")
                previewPath = next();
            else if (arg == "--anim")
                request.animations.push_back(next());
            else if (arg == "--weapon")
                weaponPath = next();
            else if (arg == "--textures")
                request.textureDir = next();
            else if (arg == "--yaw")
                request.view.yawDegrees = std::stof(next());
            else if (arg == "--pitch")
                request.view.pitchDegrees = std::stof(next());
            else if (arg == "--columns")
                request.columns = std::stoi(next());
            else if (arg == "--file")
                request.onlyFile = next();
            else
                return Usage();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "modelgen: %s\n", e.what());
            return 2;
        }
    }
    if (outDir.empty() && previewPath.empty()) return Usage();
    try {
        const auto description = LoadDescription(input);
        const auto built = modelgen::BuildModel(description);
        if (!outDir.empty()) modelgen::WriteModel(built, outDir);
        if (!previewPath.empty()) {
            std::optional<modelgen::Description> weaponDescription;
            std::optional<modelgen::BuiltModel> weaponBuilt;
            modelgen::PreviewModel weapon;
            if (!weaponPath.empty()) {
                weaponDescription = LoadDescription(weaponPath);
                weaponBuilt = modelgen::BuildModel(*weaponDescription);
                weapon = {&*weaponDescription, &*weaponBuilt};
            }
            const auto image =
                modelgen::RenderPreview({&description, &built}, weaponPath.empty() ? nullptr : &weapon, request);
            std::string error;
            if (!common::WritePng(previewPath, image, &error)) throw std::runtime_error(error);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "modelgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
