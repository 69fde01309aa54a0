/*
 * Follows an input script from its text to the keys the game sees held, then checks the command
 * line flags. Parsing gives events sorted by time, and TScriptedKeys plays them into the keyboard
 * state that the viewer's queries read.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "common/format_error.h"
#include "common/key_characters.h"
#include "input_script.h"
#include "command_line_cases.h"
#include "program_options.h"
#include "scene/viewer/keyboard.h"
#include "scripted_keys.h"

namespace rolvane::test {
namespace {

TEST(InputScript, ReadsEventsKeysAndComments) {
    const auto events = ParseInputScript(
        "# start\n0 key-down d\n\n1.5 key-up d   # let go\n1.5 key-down ESC\n0.25 key-down в\r\n2 key-down ф\n2 "
        "key-down ц\n3 key-down -\n",
        "s.txt");
    // Seven events come from nine lines, as the comment line and the blank one give none. Of the
    // two events at 1.5 the key-up stays first, as written.
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].Key, U'd');
    EXPECT_TRUE(events[0].Down);
    EXPECT_EQ(events[1].Key, U'в');  // sorted by time
    EXPECT_EQ(events[1].Time, 0.25);
    EXPECT_FALSE(events[2].Down);
    // Lines are counted in the text from 1, comments and blanks included, and sorting does not
    // change them.
    EXPECT_EQ(events[2].Line, 4);
    EXPECT_EQ(events[3].Key, char32_t{common::kEscapeCharacter});
    EXPECT_EQ(events[4].Key, U'ф');
    EXPECT_EQ(events[5].Key, U'ц');
    EXPECT_EQ(events[6].Key, U'-');
}

TEST(InputScript, BadLinesAreNamed) {
    const char* bad[] = {"0 key-down d\nx key-down d\n",     "0 key-down d\n1 key-press d\n",
                         "0 key-down d\n1 key-down q\n",     "0 key-down d\n-1 key-down d\n",
                         "0 key-down d\n1 key-down\n",       "0 key-down d\n1e999 key-up d\n",
                         "0 key-down d\n1 key-up d extra\n", "0 key-down d\n1 key-up D\n"};
    for (const char* text : bad) {
        try {
            ParseInputScript(text, "moves.txt");
            ADD_FAILURE() << text;
        } catch (const common::FormatError& error) {
            EXPECT_NE(std::string(error.what()).find("moves.txt:2:"), std::string::npos) << error.what();
        }
    }
}

TEST(ScriptedKeys, EventsApplyAtTheFirstStepThatReachesTheirTime) {
    TScriptedKeys keys(ParseInputScript("0 key-down d\n1.98 key-down w\n2.00 key-up w\n2.00 key-up d\n", "s.txt"));
    EXPECT_FALSE(scene::viewer::IsCharKeyDown(U'd'));  // nothing held before the first step
    keys.ApplyUntil(0.0);
    EXPECT_TRUE(scene::viewer::IsCharKeyDown(U'd'));
    EXPECT_FALSE(scene::viewer::IsCharKeyDown(U'w'));
    // 97 * 0.02 is 1.94, still short of the 1.98 at which w goes down.
    keys.ApplyUntil(97 * 0.02);
    EXPECT_FALSE(scene::viewer::IsCharKeyDown(U'w'));
    // A step time a rounding error below the written time still counts.
    keys.ApplyUntil(1.98 - 1e-9);
    EXPECT_TRUE(scene::viewer::IsCharKeyDown(U'w'));
    keys.ApplyUntil(100 * 0.02);
    EXPECT_FALSE(scene::viewer::IsCharKeyDown(U'w'));
    EXPECT_FALSE(scene::viewer::IsCharKeyDown(U'd'));
    EXPECT_EQ(keys.LastEventTime(), 2.0);
    // TScriptedKeys has no destructor that does this, so the scripted state would otherwise stay
    // on for later tests.
    scene::viewer::SetScriptedKeys({}, false);
}

// Parses with rolvane's own parser but hands back only common::RunOptions, the type the shared
// checks work on.
common::RunOptions Shared(const std::vector<std::string>& arguments) { return ParseProgramOptions(arguments); }

TEST(ProgramOptions, TheSharedFlagsReadAsInEveryGame) {
    common::test::ExpectSharedFlagsRead(Shared);
    common::test::ExpectSharedFlagsRefused(Shared);
    // The trace counts steps from 0: the first step's picture can be taken.
    common::test::ExpectScreenshotsFrom(Shared, 0);
}

TEST(ProgramOptions, FixedStepIsRolvanesOwnAndListed) {
    EXPECT_FALSE(ParseProgramOptions({}).FixedStep);
    EXPECT_EQ(ParseProgramOptions({"--fixed-step", "0.02"}).FixedStep, 0.02);
    EXPECT_EQ(ParseProgramOptions({"--fixed-step", "1"}).FixedStep, 1.0);
    // Zero and 1.5 lie just outside what is accepted, while 1 itself is allowed; "0.02s" shows
    // that a number with text after it is refused too.
    for (const char* wrong : {"0", "-0.5", "1.5", "nan", "inf", "", "0.02s", "fast"})
        EXPECT_THROW(ParseProgramOptions({"--fixed-step", wrong}), common::UsageError) << wrong;
    EXPECT_THROW(ParseProgramOptions({"--fixed-step"}), common::UsageError);
    EXPECT_THROW(ParseProgramOptions({"--debug"}), common::UsageError) << "zeltiles' flag";
    TProgramOptions options;
    common::test::ExpectUsageListsEveryFlag(common::UsageText(ProgramCommandLine(options)), {"--fixed-step"});
}

}  // namespace
}  // namespace rolvane::test
