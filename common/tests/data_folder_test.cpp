/*
 * Checks how a game finds its data folder and its config file without touching the disk. Both
 * choosers ask a predicate whether a path exists, and the tests answer from a small set of
 * strings. ChooseDataFolder yields a path and a kind, and that kind then steers ChooseConfigFile,
 * which may prefer a file in the user's own folder. The config rules differ by platform, so one of
 * two tests is compiled.
 */
#include "common/data_folder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using common::ConfigEnvironment;
using common::DataFolder;
using common::DataFolderKind;

// Builds a make-believe file system in which exactly the listed paths exist.
common::PathExists ExistingPaths(std::set<std::string> paths) {
    // The closure owns the set, so it outlives the argument. The lookup compares whole strings and
    // resolves nothing: a listed file does not make its parent folder exist, and "a//b" would not
    // match "a/b". Rows must therefore spell paths just as the choosers build them, as in
    // "./levels/level1.tl".
    return [paths = std::move(paths)](const std::string& path) { return paths.count(path) > 0; };
}

// One situation: the inputs of ChooseDataFolder, the paths that exist, and the folder and kind
// that must come out.
struct DataCase {
    const char* name;
    // Empty means that --data was not given.
    std::string dataFlag;
    // May be empty, when the program's folder is unknown, or end in a slash.
    std::string programFolder;
    std::string game;
    std::set<std::string> existing;
    std::string expectedPath;
    DataFolderKind expectedKind;
};

// The rows fix the order of choice. A --data value is taken without its marker being there, losing
// only a trailing slash. Next comes the program's folder if it holds the game's marker, then the
// share folder next to the program's folder: "/opt/z/games" with "krellshot" gives
// "/opt/z/share/games/krellshot". A share folder that exists without its marker still counts as
// installed, and if nothing is found the program's folder is the answer.
TEST(DataFolder, ChoosesGivenThenBesideProgramThenInstalled) {
    const std::vector<DataCase> cases = {
        {"--data wins over a dist folder",
         "/tmp/mine/",
         "/b/dist/zeltiles",
         "zeltiles",
         {"/b/dist/zeltiles/levels/level1.tl"},
         "/tmp/mine",
         DataFolderKind::Given},
        {"--data is kept relative",
         "assets",
         "/usr/games",
         "rolvane",
         {"/usr/share/games/rolvane/Models/tumbrix.md3"},
         "assets",
         DataFolderKind::Given},
        {"dist folder",
         "",
         "/b/dist/zeltiles",
         "zeltiles",
         {"/b/dist/zeltiles/levels/level1.tl"},
         "/b/dist/zeltiles",
         DataFolderKind::BesideProgram},
        {"installed zeltiles",
         "",
         "/usr/games",
         "zeltiles",
         {"/usr/share/games/zeltiles/levels/level1.tl"},
         "/usr/share/games/zeltiles",
         DataFolderKind::Installed},
        {"installed krellshot",
         "",
         "/opt/z/games",
         "krellshot",
         {"/opt/z/share/games/krellshot/maps/newmap.obsp"},
         "/opt/z/share/games/krellshot",
         DataFolderKind::Installed},
        {"installed rolvane, program folder with a slash",
         "",
         "/opt/z/games/",
         "rolvane",
         {"/opt/z/share/games/rolvane/Models/tumbrix.md3"},
         "/opt/z/share/games/rolvane",
         DataFolderKind::Installed},
        {"data beside the program wins over the installed data",
         "",
         "/usr/games",
         "krellshot",
         {"/usr/games/maps/newmap.obsp", "/usr/share/games/krellshot/maps/newmap.obsp"},
         "/usr/games",
         DataFolderKind::BesideProgram},
        {"another game's marker does not count",
         "",
         "/opt/games",
         "rolvane",
         {"/opt/games/levels/level1.tl", "/opt/share/games/rolvane/Models/tumbrix.md3"},
         "/opt/share/games/rolvane",
         DataFolderKind::Installed},
        {"the share folder without its marker: installed but damaged",
         "",
         "/usr/games",
         "zeltiles",
         {"/usr/share/games/zeltiles"},
         "/usr/share/games/zeltiles",
         DataFolderKind::Installed},
        {"nothing anywhere: the program's folder, as before",
         "",
         "/b/dist/krellshot",
         "krellshot",
         {},
         "/b/dist/krellshot",
         DataFolderKind::BesideProgram},
        {"unknown program folder: the working folder",
         "",
         "",
         "zeltiles",
         {"./levels/level1.tl"},
         ".",
         DataFolderKind::BesideProgram},
    };
    // The kind is checked as well as the path, because the choice of config file depends on it.
    for (const DataCase& c : cases) {
        const DataFolder folder =
            common::ChooseDataFolder(c.dataFlag, c.programFolder, c.game, ExistingPaths(c.existing));
        EXPECT_EQ(folder.path, c.expectedPath) << c.name;
        EXPECT_EQ(folder.kind, c.expectedKind) << c.name;
    }
}

TEST(DataFolder, EveryGameHasItsOwnMarker) {
    // A set drops duplicates, so a size of 3 proves that the three markers differ. Were two games
    // to share one, data of the one could be taken for the other's.
    const std::set<std::string> markers = {std::string(common::DataMarker("zeltiles")),
                                           std::string(common::DataMarker("krellshot")),
                                           std::string(common::DataMarker("rolvane"))};
    EXPECT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers.count(""), 0u);
    // An unknown game gets an empty marker, which is why the known ones must not be empty.
    EXPECT_TRUE(common::DataMarker("tetris").empty());
}

// One situation for ChooseConfigFile; each platform's test supplies its own data folder, so only
// the kind is kept here.
struct ConfigCase {
    const char* name;
    DataFolderKind kind;
    // Filled in the order XDG_CONFIG_HOME, HOME, APPDATA; nullopt stands for a variable that is
    // not set.
    ConfigEnvironment environment;
    std::set<std::string> existing;
    std::string expected;
};

#if defined(_WIN32)
// On Windows even an unpacked game reads the user file, unlike on the other platforms, where the
// kind must be Installed.
TEST(DataFolder, ConfigFileOnWindowsComesFromAppDataUnlessDataIsGiven) {
    // The chooser joins with a forward slash, and the lookup compares text, so the mixed
    // separators are deliberate.
    const std::string appDataFile = "C:\\Users\\p\\AppData\\Roaming/krellshot/config.ini";
    const std::string own = "C:\\Games\\krellshot/config.ini";
    // The value ends in a backslash while appDataFile has none before its slash, so these rows
    // also check that a trailing separator is dropped.
    const ConfigEnvironment appData{std::nullopt, std::nullopt, "C:\\Users\\p\\AppData\\Roaming\\"};
    const std::vector<ConfigCase> cases = {
        {"unpacked folder reads the user file", DataFolderKind::BesideProgram, appData, {appDataFile}, appDataFile},
        {"--data ignores the user file", DataFolderKind::Given, appData, {appDataFile}, own},
        {"no user file", DataFolderKind::BesideProgram, appData, {}, own},
        {"APPDATA unset",
         DataFolderKind::BesideProgram,
         {std::nullopt, std::nullopt, std::nullopt},
         {appDataFile},
         own},
        {"APPDATA relative",
         DataFolderKind::BesideProgram,
         {std::nullopt, std::nullopt, "Roaming"},
         {"Roaming/krellshot/config.ini"},
         own},
        {"XDG and HOME are not read",
         DataFolderKind::BesideProgram,
         {"C:\\cfg", "C:\\home", std::nullopt},
         {"C:\\cfg/krellshot/config.ini", "C:\\home/.config/krellshot/config.ini"},
         own},
    };
    for (const ConfigCase& c : cases) {
        // The folder is the same for each row; only the kind changes, and with it whether the user
        // file is considered.
        const DataFolder data{"C:\\Games\\krellshot", c.kind};
        EXPECT_EQ(common::ChooseConfigFile(data, "krellshot", "config.ini", c.environment, ExistingPaths(c.existing)),
                  c.expected)
            << c.name;
    }
}
#else
// Only an installed game looks in the user's folder. A usable XDG_CONFIG_HOME decides alone: if no
// file is there, ~/.config is not tried. Unset, empty or relative, it gives way to HOME, which
// must itself be absolute.
TEST(DataFolder, ConfigFileOfAnInstalledGameComesFromTheUserFolderWhenThere) {
    const std::string xdgFile = "/home/p/cfg/krellshot/config.ini";
    const std::string homeFile = "/home/p/.config/krellshot/config.ini";
    // With both files present, the result shows which variable was followed and not merely which
    // file happened to exist.
    const std::set<std::string> both = {xdgFile, homeFile};
    const DataFolderKind installed = DataFolderKind::Installed;
    const std::vector<ConfigCase> cases = {
        {"dist folder ignores the user file", DataFolderKind::BesideProgram, {"/home/p/cfg", "/home/p"}, both, "own"},
        {"--data ignores the user file", DataFolderKind::Given, {"/home/p/cfg", "/home/p"}, both, "own"},
        {"XDG_CONFIG_HOME", installed, {"/home/p/cfg", "/home/p"}, both, xdgFile},
        {"XDG_CONFIG_HOME with a trailing slash", installed, {"/home/p/cfg/", "/home/p"}, both, xdgFile},
        {"XDG_CONFIG_HOME set but no file there: not ~/.config",
         installed,
         {"/home/p/cfg", "/home/p"},
         {homeFile},
         "own"},
        {"XDG_CONFIG_HOME unset", installed, {std::nullopt, "/home/p"}, both, homeFile},
        {"XDG_CONFIG_HOME empty", installed, {"", "/home/p"}, both, homeFile},
        {"XDG_CONFIG_HOME relative", installed, {"cfg", "/home/p/"}, both, homeFile},
        {"no user file", installed, {std::nullopt, "/home/p"}, {}, "own"},
        {"HOME unset", installed, {std::nullopt, std::nullopt}, both, "own"},
        {"HOME relative", installed, {"", "home/p"}, {"home/p/.config/krellshot/config.ini"}, "own"},
    };
    for (const ConfigCase& c : cases) {
        const DataFolder data{"/usr/share/games/krellshot", c.kind};
        // The word "own" in a row stands for the config file in the data folder, the answer when
        // no user file applies.
        const std::string expected = c.expected == "own" ? "/usr/share/games/krellshot/config.ini" : c.expected;
        EXPECT_EQ(common::ChooseConfigFile(data, "krellshot", "config.ini", c.environment, ExistingPaths(c.existing)),
                  expected)
            << c.name;
    }
}
#endif

}  // namespace
