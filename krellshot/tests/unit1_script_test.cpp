// The input script and the command-line options.
#include <gtest/gtest.h>

#include "Unit1_options.h"
#include "Unit1_script.h"

namespace krellshot {
namespace {

// Comment lines, the blank line and the text after a # give no event, so the eight lines of this
// script yield six events, and index 5 is the ESC press with key code 27.
TEST(InputScript, ParsesEvents) {
    const auto events = ParseInputScript(
        "# walk\n0 key-down D\n0.5 mouse-move 400 250  # aim\n\n1 mouse-down\n"
        "1.5 mouse-up\n2 key-up D\n3 key-down ESC\n");
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].key, 'D');
    EXPECT_EQ(events[1].kind, TInputKind::MouseMove);
    EXPECT_EQ(events[1].y, 250);
    EXPECT_DOUBLE_EQ(events[1].time, 0.5);
    EXPECT_EQ(events[5].key, 27);
}

// Each case breaks one rule: unknown key, time that is no number, unknown event, missing
// coordinate, missing key, surplus word, and a time that runs backwards (1, then 0). The test asks
// only for "line " in the message, not for the right number.
TEST(InputScript, MalformedLineNamesItsLine) {
    const char* bad[] = {"0 key-down Q",
                         "x key-down D",
                         "0 jump",
                         "0 mouse-move 1",
                         "0 key-up",
                         "0 mouse-down now",
                         "1 key-down D\n0 key-up D"};
    for (const char* text : bad) {
        try {
            ParseInputScript(std::string("# first\n") + text);
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("line "), std::string::npos) << error.what();
        }
    }
}

TEST(RunOptions, Flags) {
    // These are string literals behind a const_cast, so ParseRunOptions must not write through
    // argv. The count passed below, 12, includes the program name and has to follow any change to
    // this list.
    const char* argv[] = {"krellshot",       "--headless", "--frames", "20", "--fixed-step", "0.02",
                          "--screenshot-at", "3,10",       "--data",   "d",  "--seed",       "7"};
    const TRunOptions options = ParseRunOptions(12, const_cast<char**>(argv));
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frames, 20);
    EXPECT_EQ(options.fixedStep, 0.02);
    EXPECT_EQ(options.screenshotAt, (std::set<long long>{3, 10}));
    EXPECT_EQ(options.dataDir, "d");
    const char* wrong[] = {"krellshot", "--frames", "-3"};
    EXPECT_THROW(ParseRunOptions(3, const_cast<char**>(wrong)), std::runtime_error);
    const char* unknown[] = {"krellshot", "--fast"};
    EXPECT_THROW(ParseRunOptions(2, const_cast<char**>(unknown)), std::runtime_error);
}

}  // namespace
}  // namespace krellshot
