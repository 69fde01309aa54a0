// zeltiles' command line: the flags every game takes, and its own --debug.
#include <gtest/gtest.h>

#include "command_line_cases.h"
#include "run_options.h"

namespace {

common::RunOptions Shared(const std::vector<std::string>& arguments) { return ParseRunOptions(arguments); }

TEST(RunOptions, TheSharedFlagsReadAsInEveryGame) {
    common::test::ExpectSharedFlagsRead(Shared);
    common::test::ExpectSharedFlagsRefused(Shared);
    // The trace counts ticks from 1: no tick 0 to take a picture of.
    common::test::ExpectScreenshotsFrom(Shared, 1);
}

TEST(RunOptions, DebugIsZeltilesOwnAndListed) {
    EXPECT_FALSE(ParseRunOptions({}).debug);
    EXPECT_TRUE(ParseRunOptions({"--window", "--debug"}).debug);
    EXPECT_THROW(ParseRunOptions({"--fixed-step", "0.02"}), common::UsageError);
    RunOptions options;
    common::test::ExpectUsageListsEveryFlag(common::UsageText(RunCommandLine(options)), {"--debug"});
}

}  // namespace
