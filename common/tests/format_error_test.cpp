/*
 * Raises the reader error in its different ways and checks what a caller sees who catches only
 * FormatError. Each row throws from a small function, and one shared catch block compares the full
 * message with its two parts.
 */
#include "common/format_error.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// What a caller that catches the one reader error sees, for each way of raising it.
struct RaisedCase {
    const char* name;
    std::function<void()> raise;
    // With a file name this is the name, ": " and the problem; without one it equals the problem
    // and fileName stays empty, even if the text itself begins with a name, as "m.md3: bad magic"
    // does.
    const char* what;
    const char* fileName;
    const char* problem;
};

TEST(FormatError, NamesTheFileAndKeepsTheParts) {
    const RaisedCase cases[] = {
        {"file and problem", [] { throw common::FormatError("levels/a.tl", "3 tile entries need 12 bytes"); },
         "levels/a.tl: 3 tile entries need 12 bytes", "levels/a.tl", "3 tile entries need 12 bytes"},
        {"whole message", [] { throw common::FormatError("m.md3: bad magic"); }, "m.md3: bad magic", "",
         "m.md3: bad magic"},
        {"missing file is a format error", [] { throw common::MissingFileError("File not found: \"x.md3\""); },
         "File not found: \"x.md3\"", "", "File not found: \"x.md3\""},
    };
    for (const auto& c : cases) {
        try {
            c.raise();
            // Reached only if raise returns normally; without it such a row would pass unnoticed.
            ADD_FAILURE() << c.name << ": nothing thrown";
        } catch (const common::FormatError& error) {
            // Catching by reference to the base keeps a MissingFileError whole, and shows that a
            // handler for FormatError covers it.
            EXPECT_STREQ(error.what(), c.what) << c.name;
            EXPECT_EQ(error.fileName(), c.fileName) << c.name;
            EXPECT_EQ(error.problem(), c.problem) << c.name;
        }
    }
}

}  // namespace
