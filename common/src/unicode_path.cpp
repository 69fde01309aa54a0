/*
 * Keeps text in UTF-8 inside the program and converts it where it meets the system. On Windows the
 * calls go through the wide-character functions by way of Wide and Narrow; elsewhere the bytes
 * pass through unchanged.
 */
#include "common/unicode_path.h"

#include <algorithm>
#include <cstdlib>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include "common/utf16_text.h"
#endif

namespace common {

#if defined(_WIN32)
namespace {

std::wstring Wide(std::string_view text) {
    const std::u16string units = Utf16FromUtf8(text);
    // wchar_t is 16 bits on Windows, so each UTF-16 unit fits one element and surrogate pairs stay
    // as they are.
    return std::wstring(units.begin(), units.end());
}

std::string Narrow(std::wstring_view text) {
    return Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

}  // namespace
#endif

std::filesystem::path PathFromUtf8(std::string_view text) {
    // The char8_t view tells the path that the bytes are UTF-8; plain char would be read in the
    // native narrow encoding, which on Windows is a code page.
    return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
#if defined(_WIN32)
    return _wfopen(Wide(path).c_str(), Wide(mode).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

std::optional<std::string> EnvironmentValue(const char* name) {
#if defined(_WIN32)
    const wchar_t* value = _wgetenv(Wide(name).c_str());
    return value ? std::optional<std::string>(Narrow(value)) : std::nullopt;
#else
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
#endif
}

std::string ShownPath(std::string path) {
#if defined(_WIN32)
    std::replace(path.begin(), path.end(), '/', '\\');
#endif
    return path;
}

std::vector<std::string> ProgramArguments(int argc, const char* const* argv) {
#if defined(_WIN32)
    int count = 0;
    // Windows gives main its argv in a code page, so the arguments are parsed again from the wide
    // command line. If that fails, argv is used after all.
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        std::vector<std::string> arguments;
        for (int i = 1; i < count; ++i) arguments.push_back(Narrow(wide[i]));
        LocalFree(wide);
        return arguments;
    }
#endif
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

Utf8Argv::Utf8Argv(int argc, const char* const* argv) {
    strings_.push_back(argc > 0 && argv[0] ? argv[0] : "");
    for (std::string& argument : ProgramArguments(argc, argv)) strings_.push_back(std::move(argument));
    // Pointers are taken only once strings_ is complete, since adding a string could move the
    // characters of earlier ones.
    for (std::string& text : strings_) pointers_.push_back(text.data());
    // A null pointer ends the list, as it does in main's own argv.
    pointers_.push_back(nullptr);
}

}  // namespace common
