#pragma once
// The start and the end of a game's program entry. The arguments come as
// UTF-8 on every platform. On Windows, where a game is a program without a
// console: started from a console, it writes there (--help, --version and
// every message); started otherwise, a non-zero exit shows what it wrote on
// stderr in a message box, unless a box has shown its failure already.
// Elsewhere the entry only hands the arguments over.
#include <memory>
#include <string>

#include "common/unicode_path.h"

namespace platform_sdl {

class TProgramEntry {
public:
    TProgramEntry(int argc, char** argv, std::string caption);
    ~TProgramEntry();
    TProgramEntry(const TProgramEntry&) = delete;
    TProgramEntry& operator=(const TProgramEntry&) = delete;

    int Count() const { return arguments_.Count(); }
    char** Values() { return arguments_.Values(); }

    // The program's exit code, after the box a Windows player sees for a
    // non-zero one.
    int Finish(int code);

private:
    struct TCapture;
    common::Utf8Argv arguments_;
    std::string caption_;
    std::unique_ptr<TCapture> capture_;
};

// A box has shown the program's failure: the exit shows no second one.
void NoteFailureShown();

}  // namespace platform_sdl
