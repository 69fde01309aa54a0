/*
 * Works out which folder a game's files are read from and which config file counts.
 * ChooseDataFolder and ChooseConfigFile make the decisions from their arguments and an exists
 * callback; FindDataFolder and FindConfigFile call them with the running program's folder, the
 * environment and the real disk. The kind returned with the data folder matters later, because
 * ChooseConfigFile uses it to decide whether a user's own file may replace the game's.
 */
#include "common/data_folder.h"

#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include "common/unicode_path.h"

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

#if defined(_WIN32)
bool IsSeparator(char c) { return c == '/' || c == '\\'; }
#else
bool IsSeparator(char c) { return c == '/'; }
#endif

// Stops at one character, so the root "/" is kept.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && IsSeparator(path.back())) path.pop_back();
    return path;
}

std::string Join(const std::string& folder, std::string_view name) {
    return folder.empty() || IsSeparator(folder.back()) ? folder + std::string(name) : folder + "/" + std::string(name);
}

// Absolute as the platform reads it: "/…" here, "C:\…" or "\\server\…" on Windows.
bool IsAbsolute(const std::optional<std::string>& path) {
    // Unset, empty and relative values all count as no folder, so UserConfigFolder passes over
    // them.
    return path && !path->empty() && PathFromUtf8(*path).is_absolute();
}

bool ExistsOnDisk(const std::string& path) {
    std::error_code error;
    // With the error_code form a failed lookup gives false instead of throwing.
    return fs::exists(PathFromUtf8(path), error);
}

}  // namespace

std::string_view DataMarker(std::string_view game) {
    for (const GameMarker& entry : kMarkers)
        if (entry.game == game) return entry.marker;
    return {};
}

// For krellshot run from /usr/bin the order is /usr/bin/maps/newmap.obsp, then
// /usr/share/games/krellshot/maps/newmap.obsp. A folder given by flag is taken without looking at
// the disk.
DataFolder ChooseDataFolder(const std::string& dataFlag, const std::string& programFolder, std::string_view game,
                            const PathExists& exists) {
    if (!dataFlag.empty()) return {WithoutTrailingSlash(dataFlag), DataFolderKind::Given};
    const std::string beside = WithoutTrailingSlash(programFolder.empty() ? std::string(".") : programFolder);
    // Written with '/' on every platform, as Windows reads it too.
    const std::u8string generic =
        (PathFromUtf8(beside) / ".." / "share" / "games" / std::string(game)).lexically_normal().generic_u8string();
    const std::string installed = WithoutTrailingSlash(std::string(generic.begin(), generic.end()));
    const std::string_view marker = DataMarker(game);
    if (!marker.empty()) {
        if (exists(Join(beside, marker))) return {beside, DataFolderKind::BesideProgram};
        if (exists(Join(installed, marker))) return {installed, DataFolderKind::Installed};
    }
    // With no marker found, an installed folder that at least exists is preferred; otherwise the
    // program's folder is returned, unchecked.
    if (exists(installed)) return {installed, DataFolderKind::Installed};
    return {beside, DataFolderKind::BesideProgram};
}

std::string RunningProgramFolder() {
#if defined(_WIN32)
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return ".";
        // A path that does not fit fills the buffer and returns its full size, so only a smaller
        // length is complete; otherwise the buffer doubles, 260 to 520.
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);
    }
    const fs::path program(name);
#else
    std::error_code error;
    // On Linux this link names the running program's file, whatever the working directory; where
    // it cannot be read, "." is used.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return ".";
#endif
    if (!program.has_parent_path()) return ".";
    return Utf8FromPath(program.parent_path());
}

DataFolder FindDataFolder(const std::string& dataFlag, std::string_view game) {
    return ChooseDataFolder(dataFlag, RunningProgramFolder(), game, ExistsOnDisk);
}

std::optional<std::string> UserConfigFolder(const ConfigEnvironment& environment) {
#if defined(_WIN32)
    if (IsAbsolute(environment.appData)) return WithoutTrailingSlash(*environment.appData);
    return std::nullopt;
#endif
    if (IsAbsolute(environment.xdgConfigHome)) return WithoutTrailingSlash(*environment.xdgConfigHome);
    if (IsAbsolute(environment.home)) return Join(WithoutTrailingSlash(*environment.home), ".config");
    return std::nullopt;
}

std::string ChooseConfigFile(const DataFolder& data, std::string_view game, std::string_view fileName,
                             const ConfigEnvironment& environment, const PathExists& exists) {
    const std::string own = Join(data.path, fileName);
#if defined(_WIN32)
    // A Windows game lives in the folder it was unpacked to, often one the
    // player cannot write to: the user file counts unless --data was given.
    if (data.kind == DataFolderKind::Given) return own;
#else
    // Only an installed copy looks for a user's file; a given folder or one beside the program
    // keeps to its own.
    if (data.kind != DataFolderKind::Installed) return own;
#endif
    const std::optional<std::string> userFolder = UserConfigFolder(environment);
    if (!userFolder) return own;
    const std::string user = Join(Join(*userFolder, game), fileName);
    // own is returned without a check, so the path may name a file that does not exist.
    return exists(user) ? user : own;
}

std::string FindConfigFile(const DataFolder& data, std::string_view game, std::string_view fileName) {
    return ChooseConfigFile(
        data, game, fileName,
        {EnvironmentValue("XDG_CONFIG_HOME"), EnvironmentValue("HOME"), EnvironmentValue("APPDATA")}, ExistsOnDisk);
}

}  // namespace common
