#include "common/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace common {
namespace {

namespace fs = std::filesystem;

struct GameMarker {
    std::string_view game;
    std::string_view marker;
};

// One file each game cannot start without.
constexpr GameMarker kMarkers[] = {
    {"zeltiles", "levels/level1.tl"},
    {"krellshot", "maps/newmap.obsp"},
    {"rolvane", "Models/tumbrix.md3"},
};

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string Join(const std::string& folder, std::string_view name) {
    return folder.empty() || folder.back() == '/' ? folder + std::string(name) : folder + "/" + std::string(name);
}

bool IsAbsolute(const std::optional<std::string>& path) { return path && !path->empty() && path->front() == '/'; }

std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

bool ExistsOnDisk(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

}  // namespace

std::string_view DataMarker(std::string_view game) {
    for (const GameMarker& entry : kMarkers)
        if (entry.game == game) return entry.marker;
    return {};
}

DataFolder ChooseDataFolder(const std::string& dataFlag, const std::string& programFolder, std::string_view game,
                            const PathExists& exists) {
    if (!dataFlag.empty()) return {WithoutTrailingSlash(dataFlag), DataFolderKind::Given};
    const std::string beside = WithoutTrailingSlash(programFolder.empty() ? std::string(".") : programFolder);
    const std::string installed = WithoutTrailingSlash(
        (fs::path(beside) / ".." / "share" / "games" / std::string(game)).lexically_normal().string());
    const std::string_view marker = DataMarker(game);
    if (!marker.empty()) {
        if (exists(Join(beside, marker))) return {beside, DataFolderKind::BesideProgram};
        if (exists(Join(installed, marker))) return {installed, DataFolderKind::Installed};
    }
    if (exists(installed)) return {installed, DataFolderKind::Installed};
    return {beside, DataFolderKind::BesideProgram};
}

std::string RunningProgramFolder() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error || !program.has_parent_path()) return ".";
    return program.parent_path().string();
}

DataFolder FindDataFolder(const std::string& dataFlag, std::string_view game) {
    return ChooseDataFolder(dataFlag, RunningProgramFolder(), game, ExistsOnDisk);
}

std::optional<std::string> UserConfigFolder(const ConfigEnvironment& environment) {
    if (IsAbsolute(environment.xdgConfigHome)) return WithoutTrailingSlash(*environment.xdgConfigHome);
    if (IsAbsolute(environment.home)) return Join(WithoutTrailingSlash(*environment.home), ".config");
    return std::nullopt;
}

std::string ChooseConfigFile(const DataFolder& data, std::string_view game, std::string_view fileName,
                             const ConfigEnvironment& environment, const PathExists& exists) {
    const std::string own = Join(data.path, fileName);
    if (data.kind != DataFolderKind::Installed) return own;
    const std::optional<std::string> userFolder = UserConfigFolder(environment);
    if (!userFolder) return own;
    const std::string user = Join(Join(*userFolder, game), fileName);
    return exists(user) ? user : own;
}

std::string FindConfigFile(const DataFolder& data, std::string_view game, std::string_view fileName) {
    return ChooseConfigFile(data, game, fileName, {Environment("XDG_CONFIG_HOME"), Environment("HOME")}, ExistsOnDisk);
}

}  // namespace common
