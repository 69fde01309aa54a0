// The input script and the command-line options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "command_line_cases.h"
#include "common/format_error.h"
#include "input_script.h"
#include "run_options.h"

namespace krellshot {
namespace {

// Covers a comment on a line of its own, a comment after an event and an empty line; none of them
// may add an event, so eight lines give six.
TEST(InputScript, ParsesEvents) {
    const auto events = ParseInputScript(
        "# walk\n0 key-down D\n0.5 mouse-move 400 250  # aim\n\n1 mouse-down\n"
        "1.5 mouse-up\n2 key-up D\n3 key-down ESC\n",
        "walk.input");
    // ASSERT ends the test here on a wrong count, because the lines below index into the vector.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].key, 'D');
    EXPECT_EQ(events[1].kind, TInputKind::MouseMove);
    EXPECT_EQ(events[1].y, 250);
    EXPECT_DOUBLE_EQ(events[1].time, 0.5);
    // ESC is given as a name but stored as its ASCII code, 27.
    EXPECT_EQ(events[5].key, 27);
}

TEST(InputScript, MalformedLineNamesItsFileAndLine) {
    const char* bad[] = {"0 key-down Q",
                         "x key-down D",
                         "0 jump",
                         "0 mouse-move 1",
                         "0 key-up",
                         "0 mouse-down now",
                         "1 key-down D\n0 key-up D"};
    for (const char* text : bad) {
        try {
            ParseInputScript(std::string("# first\n") + text, "bad.input");
            ADD_FAILURE() << text;
        } catch (const common::FormatError& error) {
            EXPECT_EQ(error.fileName(), "bad.input");
            // The bad line is the text's last, after the comment.
            const std::string line = "line " + std::to_string(2 + std::count(text, text + std::strlen(text), '\n'));
            EXPECT_EQ(error.problem().rfind(line + ": ", 0), 0u) << error.what();
        }
    }
}

TEST(InputScript, AFileThatCannotBeReadIsNamed) {
    try {
        ReadInputScript("/no/such/folder/course.input");
        ADD_FAILURE() << "read";
    } catch (const common::MissingFileError& error) {
        EXPECT_EQ(error.fileName(), "/no/such/folder/course.input");
    }
}

// Returns only the common part of the parsed options, the type the shared checks work with.
common::RunOptions Shared(const std::vector<std::string>& arguments) { return ParseRunOptions(arguments); }

TEST(RunOptions, TheSharedFlagsReadAsInEveryGame) {
    common::test::ExpectSharedFlagsRead(Shared);
    common::test::ExpectSharedFlagsRefused(Shared);
    // The trace counts steps from 0: the first step's picture can be taken.
    common::test::ExpectScreenshotsFrom(Shared, 0);
}

// The accepted range is above 0 up to and including 1. "nan" needs its own case because it
// compares false with every bound, and "0.02s" shows that trailing characters are refused.
TEST(RunOptions, FixedStepIsKrellshotsOwnAndListed) {
    EXPECT_FALSE(ParseRunOptions({}).fixedStep);
    // An optional equals a plain number only when it holds a value, so this also proves that the
    // flag was stored.
    EXPECT_EQ(ParseRunOptions({"--fixed-step", "0.02"}).fixedStep, 0.02);
    EXPECT_EQ(ParseRunOptions({"--fixed-step", "1"}).fixedStep, 1.0);
    for (const char* wrong : {"0", "-0.5", "1.5", "nan", "inf", "", "0.02s", "fast"})
        EXPECT_THROW(ParseRunOptions({"--fixed-step", wrong}), common::UsageError) << wrong;
    EXPECT_THROW(ParseRunOptions({"--fixed-step"}), common::UsageError);
    EXPECT_THROW(ParseRunOptions({"--debug"}), common::UsageError) << "zeltiles' flag";
    TRunOptions options;
    common::test::ExpectUsageListsEveryFlag(common::UsageText(RunCommandLine(options)), {"--fixed-step"});
}

}  // namespace
}  // namespace krellshot
