// modelgen: builds MD3 and 3DS models (with skins and animation.cfg) from a
// text description, and renders preview sheets of them.
//
//   modelgen DESCRIPTION --out DIR
//   modelgen DESCRIPTION --preview OUT.png [--anim NAME]... [--weapon DESCRIPTION]
//            [--textures PNGDIR] [--yaw DEG] [--pitch DEG] [--columns N]
#include <charconv>
#include <filesystem>
#include <map>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "common/content_tool.h"
#include "common/file_bytes.h"
#include "common/line_words.h"
#include "description.h"
#include "model_builder.h"
#include "preview.h"

namespace {

// The file given on the command line has depth 0, so eight levels of includes below it are
// accepted and the ninth is refused. This also ends a file that includes itself.
constexpr int kMaxIncludeDepth = 8;

// Reads a description, replacing each "include FILE" line (a path relative
// to the including file) by that file's text, so characters can share a
// skeleton and poses; "define KEY VALUE" makes later "$KEY" words read VALUE.
std::string ReadWithIncludes(const std::filesystem::path& path, const std::string& source, int depth,
                             std::map<std::string, std::string>& defines) {
    std::istringstream lines(source);
    std::string text, line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Substitution works on the raw line before it is split, so $KEY can also stand in an
        // include path or in the value of another define. With W defined as 12, "size $W $W 4"
        // becomes "size 12 12 4".
        for (const auto& [key, value] : defines)
            for (std::size_t at = line.find("$" + key); at != std::string::npos; at = line.find("$" + key, at))
                line.replace(at, key.size() + 1, value);
        const auto words = common::SplitWords(line);
        if (words.size() >= 2 && words[0] == "include") {
            if (depth >= kMaxIncludeDepth)
                throw common::SourceError(path.string(), number,
                                          "includes nested more than " + std::to_string(kMaxIncludeDepth) + " deep");
            // Resolved against the folder of the file that holds the include, not the working
            // directory, so nested includes can use paths relative to themselves.
            const std::filesystem::path included = path.parent_path() / words[1];
            const auto includedSource = common::ReadFileText(included.string());
            if (!includedSource)
                throw common::SourceError(path.string(), number, "cannot read the included " + included.string());
            text += ReadWithIncludes(included, *includedSource, depth + 1, defines);
        } else if (words.size() >= 3 && words[0] == "define") {
            // The map is shared with the recursive calls, so a define made in an included file
            // stays in force after the include line. A later define of the same key replaces the
            // value for the lines that follow.
            defines[words[1]] = words[2];
            // The blank line takes the define's place, so it does not shift the line numbers that
            // ParseDescription counts.
            text += "\n";
        } else {
            text += line + "\n";
        }
    }
    return text;
}

// Starts with an empty set of defines for each description, so those of the model do not reach the
// weapon.
modelgen::Description LoadDescription(const std::string& path) {
    std::map<std::string, std::string> defines;
    return modelgen::ParseDescription(ReadWithIncludes(path, common::ReadSourceText(path), 0, defines), path);
}

// Parses the whole text as one number. from_chars stops at the first character it cannot use, so
// "30deg", or "2.5" for an int, leaves last short of end and is refused, as are empty and
// out-of-range values.
template <typename Number>
Number FlagNumber(const std::string& flag, const std::string& text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [last, problem] = std::from_chars(text.data(), end, value);
    if (text.empty() || problem != std::errc() || last != end)
        throw common::ToolUsageError(flag + " wants a number, not \"" + text + "\"");
    return value;
}

// Reads the arguments in full before touching a file, then builds the model once for both output
// and preview. Problems leave as exceptions.
void Run(const std::vector<std::string>& arguments) {
    if (arguments.empty()) throw common::ToolUsageError("wants a description");
    std::string input = arguments[0], outDir, previewPath, weaponPath;
    modelgen::PreviewRequest request;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Takes the following argument and moves i past it, so the loop does not see the value as
        // a flag. The reference arg was bound before the move and still names the flag in
        // messages.
        auto next = [&]() -> std::string {
            if (i + 1 >= arguments.size()) throw common::ToolUsageError(arg + " needs a value");
            return arguments[++i];
        };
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
            request.view.yawDegrees = FlagNumber<float>(arg, next());
        else if (arg == "--pitch")
            request.view.pitchDegrees = FlagNumber<float>(arg, next());
        else if (arg == "--columns")
            request.columns = FlagNumber<int>(arg, next());
        else if (arg == "--file")
            request.onlyFile = next();
        else
            throw common::ToolUsageError("unknown argument \"" + arg + "\"");
    }
    if (outDir.empty() && previewPath.empty()) throw common::ToolUsageError("wants --out or --preview");
    const auto description = LoadDescription(input);
    const auto built = modelgen::BuildModel(description);
    if (!outDir.empty()) modelgen::WriteModel(built, outDir);
    if (!previewPath.empty()) {
        // weapon holds pointers into these two optionals, so they are declared outside the if
        // block and live until RenderPreview has returned.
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
}

}  // namespace

int main(int argc, char** argv) {
    return common::RunContentTool(
        argc, argv, "modelgen",
        "modelgen DESCRIPTION [--out DIR] [--preview OUT.png [--anim NAME]... [--weapon DESCRIPTION]\n"
        "                [--textures PNGDIR] [--yaw DEG] [--pitch DEG] [--columns N] [--file NAME]]",
        Run);
}
