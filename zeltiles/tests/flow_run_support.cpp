/*
 * Prepares a small game folder, runs the game executable on it as a separate process and reads
 * back what it left behind. Copied pictures and sounds, compiled levels and a shell script as
 * music player go in before the run. Afterwards the trace lines are searched as plain text, not
 * parsed as JSON, while the player's log and /proc show which players started and whether one is
 * still alive.
 */
#include "flow_run_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include "common/file_bytes.h"
#include "level_source.h"

namespace flowtest {

namespace fs = std::filesystem;

RunResult RunGame(const fs::path& workFolder, const fs::path& gameFolder, const std::string& arguments) {
    return enginetest::RunGame(ZELTILES_EXE, workFolder, gameFolder, arguments);
}

// The quotes and colon belong to the key, so asking for "X" does not stop at "StartX". stoll reads
// up to the first character that is no digit, such as the comma. A missing name is a non-fatal
// failure: the test runs on with INT64_MIN.
std::int64_t TraceNumber(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const auto at = line.find(key);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << name << " in " << line.substr(0, 200);
        return INT64_MIN;
    }
    return std::stoll(line.substr(at + key.size()));
}

bool Has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

fs::path BuiltGameFolder() { return fs::path(ZELTILES_DIST); }

void CopyGamePictures(const fs::path& folder) {
    fs::create_directories(folder);
    // Levels and music are left out, so a test sees just those it writes itself. The copy throws
    // on files that already exist, so the folder must be fresh.
    for (const char* sub : {"data", "sound"})
        fs::copy(BuiltGameFolder() / sub, folder / sub, fs::copy_options::recursive);
}

void WriteLevel(const fs::path& folder, const std::string& name, const std::string& source) {
    TLevelFileData compiled;
    // A failed ASSERT leaves this helper but not the calling test, which goes on without the
    // level.
    ASSERT_NO_THROW(compiled = CompileLevelSource(source, name));
    fs::create_directories(folder / "levels");
    ASSERT_TRUE(common::WriteFileBytes((folder / "levels" / name).string(), EncodeLevelFile(compiled)));
}

void WriteFakePlayer(const fs::path& folder) {
    fs::create_directories(folder / "music");
    const fs::path player = folder / "music" / "tfmxplay";
    // It runs in the game folder. It starts nothing in the background: the
    // shell runs the trap once its short pause is over, so nothing of it can
    // outlive the player.
    std::ofstream(player) << "#!/bin/sh\n"
                             "trap 'echo \"stop $1\" >> music/calls.log; exit 0' TERM\n"
                             "echo \"start $1 $$\" >> music/calls.log\n"
                             "while :; do sleep 0.05; done\n";
    // The temporary stream above is closed at the end of its statement, so the script is complete
    // before it becomes executable.
    fs::permissions(player, fs::perms::owner_all);
}

std::vector<std::string> PlayerLog(const fs::path& folder) { return ReadLines(folder / "music" / "calls.log"); }

std::vector<int> PlayerPids(const fs::path& folder) {
    std::vector<int> pids;
    for (const auto& line : PlayerLog(folder)) {
        // The pid follows the last space: "start mdat.world_1 412" gives 412.
        if (line.rfind("start ", 0) == 0) pids.push_back(std::stoi(line.substr(line.rfind(' ') + 1)));
    }
    return pids;
}

// Signal 0 delivers nothing and just checks the pid. EPERM still means that the process exists,
// and so does a zombie nobody has waited for.
bool ProcessExists(int pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

std::vector<int> ProcessesWorkingIn(const fs::path& folder) {
    std::vector<int> pids;
    std::error_code problem;
    // The cwd links in /proc hold resolved paths, so a folder reached through a symlink would
    // never match unresolved. A folder that does not exist gives an empty list.
    const fs::path wanted = fs::canonical(folder, problem);
    if (problem) return pids;
    for (const auto& entry : fs::directory_iterator("/proc", problem)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code unreadable;  // gone meanwhile, or a zombie
        const fs::path cwd = fs::read_symlink(entry.path() / "cwd", unreadable);
        if (!unreadable && cwd == wanted) pids.push_back(std::stoi(name));
    }
    return pids;
}

std::size_t MusicStarts(const std::vector<std::string>& trace, const std::string& module) {
    const std::string start = "{\"op\":\"start\",\"module\":\"" + module + "\"}";
    std::size_t count = 0;
    for (const auto& line : trace) {
        // Searching on from at + 1 counts several starts within one tick's line.
        for (auto at = line.find(start); at != std::string::npos; at = line.find(start, at + 1)) ++count;
    }
    return count;
}

}  // namespace flowtest
