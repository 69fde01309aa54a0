#pragma once
// Runs the zeltiles program headless on a game folder and reads its trace.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace flowtest {

using enginetest::ReadLines;
using enginetest::ReadText;
using enginetest::RunResult;

// Runs the built program headless with --data gameFolder and the arguments,
// in workFolder (where relative output paths land).
RunResult RunGame(const std::filesystem::path& workFolder, const std::filesystem::path& gameFolder,
                  const std::string& arguments);

// The number after "name": in a trace line (the first occurrence); fails
// the test when absent.
std::int64_t TraceNumber(const std::string& line, const std::string& name);
bool Has(const std::string& line, const std::string& part);

// Copies data/ and sound/ of the built game into folder.
void CopyGamePictures(const std::filesystem::path& folder);
// The built game folder with its levels and music.
std::filesystem::path BuiltGameFolder();

// Compiles level-compiler source into levels/<name> of the folder.
void WriteLevel(const std::filesystem::path& folder, const std::string& name, const std::string& source);

// A stand-in music player that logs "start <argument> <pid>" and, when
// ended, "stop <argument>" into music/calls.log. A headless game may end a
// player before it had the time to log: tests count the game's music calls
// in the trace and look for leftovers with ProcessesWorkingIn.
void WriteFakePlayer(const std::filesystem::path& folder);
std::vector<std::string> PlayerLog(const std::filesystem::path& folder);
// The pids of every player the log shows started.
std::vector<int> PlayerPids(const std::filesystem::path& folder);
bool ProcessExists(int pid);
// The running processes whose working folder is this folder (the players
// run in the game folder, and whatever they start with them).
std::vector<int> ProcessesWorkingIn(const std::filesystem::path& folder);
// How often the trace shows the music of this module started.
std::size_t MusicStarts(const std::vector<std::string>& trace, const std::string& module);

}  // namespace flowtest
