#pragma once
// The run-time error report for a file that cannot be read: nothing runs on
// with half-read data. Raising it unwinds to the program's entry, which
// prints a line on stderr naming the file and the error, shows a message box
// where there is a display, and exits with the error number.
#include <stdexcept>
#include <string>

inline constexpr int IoErrorFileNotFound = 2;
inline constexpr int IoErrorReadPastEnd = 100;

class FatalReadError : public std::runtime_error {
public:
    FatalReadError(const std::string& fileName, int errorNumber, const std::string& message);
    const std::string& fileName() const { return fileName_; }
    int errorNumber() const { return errorNumber_; }

private:
    std::string fileName_;
    int errorNumber_;
};

// detail may say more (e.g. "header ends after 20 of 44 bytes").
[[noreturn]] void RaiseFatalReadError(const std::string& fileName, int errorNumber, const std::string& detail = {});

// Prints and shows the report; returns the exit code (never 0).
int ReportFatalReadError(const FatalReadError& error);
