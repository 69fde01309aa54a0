#pragma once
// Inside the programs a path is UTF-8 text. These turn it into the
// platform's own path and back (wide on Windows, where narrow strings would
// go through the legacy code page and lose every letter it lacks), open
// files by it and read the environment and the command line as UTF-8, so a
// folder named in any script works.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8FromPath(const std::filesystem::path& path);

// std::fopen with a UTF-8 path; nullptr when it cannot be opened.
std::FILE* OpenFile(const std::string& path, const char* mode);

// An environment variable's value as UTF-8; nullopt when it is unset.
std::optional<std::string> EnvironmentValue(const char* name);

// A path as a message shows it: with the platform's own separator ('\' on
// Windows); unchanged elsewhere.
std::string ShownPath(std::string path);

// The program's arguments (without the program name) as UTF-8: argv here;
// on Windows the wide command line, since argv holds the legacy code page.
std::vector<std::string> ProgramArguments(int argc, const char* const* argv);

// argc and argv rebuilt from ProgramArguments, for entries that take them.
class Utf8Argv {
public:
    Utf8Argv(int argc, const char* const* argv);
    Utf8Argv(const Utf8Argv&) = delete;
    Utf8Argv& operator=(const Utf8Argv&) = delete;
    int Count() const { return static_cast<int>(pointers_.size()) - 1; }
    char** Values() { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;  // ends with nullptr, as argv does
};

}  // namespace common
