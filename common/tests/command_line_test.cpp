/*
 * Runs the shared command line cases against a small made-up game, then checks the game's own
 * flags and the entry point's output. Parse goes straight to the parser and lets UsageError
 * through, while Read calls ReadCommandLine as a main function would and captures what it prints.
 * Both build their flag table with GameLine.
 */
#include "common/command_line.h"

#include <gtest/gtest.h>

#include "command_line_cases.h"
#include "common/project_version.h"

namespace common {
namespace {

// A game with one switch and one flag with a value of its own.
struct GameOptions : RunOptions {
    bool loud = false;
    std::string level;
};

// The table's handlers hold a reference to `options`, so it must outlive the returned CommandLine.
// The 1 is the first step a screenshot may name, and "tick" is the word used in messages.
CommandLine GameLine(GameOptions& options) {
    return {"game",
            1,
            "tick",
            {{"--loud", "", "more noise", [&options](const std::string&) { options.loud = true; }},
             {"--level", "NAME", "start on NAME", [&options](const std::string& value) {
                  // A handler refuses a value by throwing UsageError, the same error the parser
                  // uses for its own complaints.
                  if (value == "none") throw UsageError("--level wants a level, not \"none\"");
                  options.level = value;
              }}}};
}

GameOptions Parse(const std::vector<std::string>& arguments) {
    GameOptions options;
    // `options` goes in twice: the table's handlers set the game's fields, and the last argument
    // receives the shared ones.
    ParseCommandLine(arguments, GameLine(options), options);
    return options;
}

// Returning RunOptions cuts the game's fields off, which gives the shared cases the signature they
// expect.
RunOptions Shared(const std::vector<std::string>& arguments) { return Parse(arguments); }

TEST(CommandLine, SharedFlags) {
    test::ExpectSharedFlagsRead(Shared);
    test::ExpectSharedFlagsRefused(Shared);
    test::ExpectScreenshotsFrom(Shared, 1);
}

TEST(CommandLine, AGamesOwnFlagsGoThroughItsTable) {
    const GameOptions options = Parse({"--loud", "--level", "cave", "--frames", "4"});
    EXPECT_TRUE(options.loud);
    EXPECT_EQ(options.level, "cave");
    EXPECT_EQ(options.frames, 4u);
    EXPECT_THROW(Parse({"--level"}), UsageError);
    EXPECT_THROW(Parse({"--level", "none"}), UsageError);
    EXPECT_THROW(Parse({"--quiet"}), UsageError);
    // Nothing is parsed into this; GameLine just needs an object for its handlers to refer to.
    GameOptions unused;
    test::ExpectUsageListsEveryFlag(UsageText(GameLine(unused)), {"--loud", "--level"});
    EXPECT_NE(UsageText(GameLine(unused)).find("  --level NAME "), std::string::npos);
}

// What ReadCommandLine printed and returned.
struct Ending {
    // Empty when the game should go on and play; otherwise the exit code to end with.
    std::optional<int> code;
    std::string out;
    std::string err;
};

Ending Read(std::vector<const char*> arguments) {
    // The program name comes first, as in main's argv, so callers list only the real arguments.
    arguments.insert(arguments.begin(), "game");
    GameOptions options;
    // Capturing has to start before the call, or its output would escape to the test's own
    // streams.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Ending ending;
    ending.code = ReadCommandLine(static_cast<int>(arguments.size()), arguments.data(), GameLine(options), options);
    ending.out = testing::internal::GetCapturedStdout();
    ending.err = testing::internal::GetCapturedStderr();
    return ending;
}

TEST(CommandLine, TheEntryEndsWithOneMessageAndItsCode) {
    GameOptions unused;
    const std::string usage = UsageText(GameLine(unused));

    const Ending play = Read({"--window", "--loud"});
    EXPECT_FALSE(play.code);
    EXPECT_EQ(play.out + play.err, "");

    const Ending help = Read({"--help"});
    EXPECT_EQ(help.code, kExitPlayed);
    EXPECT_EQ(help.out, usage);
    EXPECT_EQ(help.err, "");

    const Ending version = Read({"--version"});
    EXPECT_EQ(version.code, kExitPlayed);
    EXPECT_EQ(version.out, std::string("game ") + kProjectVersion + "\n");

    // The bad value wins although --help follows it: the message and usage go to stderr, and
    // stdout stays empty.
    const Ending wrong = Read({"--frames", "0", "--help"});
    EXPECT_EQ(wrong.code, kExitUsage);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, "game: --frames wants a count of ticks of 1 or more, not \"0\"\n" + usage);
}

}  // namespace
}  // namespace common
