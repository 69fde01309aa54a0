/*
 * Turns a failed file read into an exception and the exception into an exit code.
 * RaiseFatalReadError builds the full message once and throws; whoever catches the error passes it
 * to ReportFatalReadError, which shows that message and returns a code that is never 0.
 */
#include "fatal_error.h"

#include <cstdio>

#include "common/unicode_path.h"
#include "defs.h"
#include "platform/window.h"

namespace {

const char* ErrorText(int errorNumber) {
    switch (errorNumber) {
        case IoErrorFileNotFound: return "File not found";
        case IoErrorReadPastEnd: return "Read beyond end of file";
        default: return "Input/output error";
    }
}

std::string ReportText(const std::string& fileName, int errorNumber, const std::string& detail) {
    std::string text = "Runtime error " + std::to_string(errorNumber) + " reading \"" + common::ShownPath(fileName) +
                       "\": " + ErrorText(errorNumber);
    if (!detail.empty()) text += " (" + detail + ")";
    return text;
}

}  // namespace

FatalReadError::FatalReadError(const std::string& fileName, int errorNumber, const std::string& message)
    : std::runtime_error(message), fileName_(fileName), errorNumber_(errorNumber) {}

void RaiseFatalReadError(const std::string& fileName, int errorNumber, const std::string& detail) {
    throw FatalReadError(fileName, errorNumber, ReportText(fileName, errorNumber, detail));
}

int ReportFatalReadError(const FatalReadError& error) {
    std::fprintf(stderr, "zeltiles: %s\n", error.what());
    std::fflush(stderr);
    // The text is already flushed to stderr, so it is out before a box waits for the user; a
    // headless run shows no box.
    if (!platform::IsHeadless()) platform::ShowErrorBox(MainWindow, error.what(), "Error");
    // Only the low byte is kept, so 258 gives 2. A multiple of 256 would give 0, which reads as
    // success, and becomes 1.
    const int code = error.errorNumber() & 0xFF;
    return code == 0 ? 1 : code;
}
