#pragma once
// Where a game finds its files: the --data folder, its own folder (a build's
// dist/ folder), or the installed share folder; and which config file an
// installed game reads. The choices are pure functions over what exists, so
// every case is testable without touching the disk.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace common {

enum class DataFolderKind {
    Given,          // --data named it
    BesideProgram,  // the program's own folder holds the data
    Installed,      // <program folder>/../share/games/<game>
};

struct DataFolder {
    std::string path;  // without a trailing '/'
    DataFolderKind kind = DataFolderKind::BesideProgram;
};

using PathExists = std::function<bool(const std::string& path)>;

// The file, relative to the data folder, whose presence says a folder holds
// the game's data; empty for an unknown game.
std::string_view DataMarker(std::string_view game);

// --data first (kept as given); else the program's folder when it holds the
// marker; else the installed share folder when it holds the marker. With no
// marker anywhere the share folder is chosen if it exists (an installed game
// with damaged data) and the program's folder otherwise, so the game's own
// error names the file it missed where it would have looked.
DataFolder ChooseDataFolder(const std::string& dataFlag, const std::string& programFolder, std::string_view game,
                            const PathExists& exists);

// The folder of the running program, from /proc/self/exe (GetModuleFileName on
// Windows); "." when it cannot be read.
std::string RunningProgramFolder();

// ChooseDataFolder for the running program on the real file system.
DataFolder FindDataFolder(const std::string& dataFlag, std::string_view game);

// The environment values the user's configuration folder comes from; nullopt = unset.
struct ConfigEnvironment {
    std::optional<std::string> xdgConfigHome;
    std::optional<std::string> home;
    std::optional<std::string> appData = std::nullopt;  // %APPDATA%, read on Windows only
};

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path, else $HOME/.config when HOME is absolute; nullopt when neither is.
// On Windows: %APPDATA% when it is absolute, else nullopt.
std::optional<std::string> UserConfigFolder(const ConfigEnvironment& environment);

// The config file a game reads: <data folder>/<fileName>, as the game always
// did; for an installed game <user config folder>/<game>/<fileName> in its
// place when that file exists, so a player can change options without root.
// On Windows the user file is read for every folder but a --data one
// (%APPDATA%\<game>\<fileName>), since a game is run from where it was unpacked.
std::string ChooseConfigFile(const DataFolder& data, std::string_view game, std::string_view fileName,
                             const ConfigEnvironment& environment, const PathExists& exists);

// ChooseConfigFile with the process environment and the real file system.
std::string FindConfigFile(const DataFolder& data, std::string_view game, std::string_view fileName);

}  // namespace common
