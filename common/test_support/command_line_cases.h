#pragma once
// The flags every game takes, as one table of cases that each game's test
// runs against that game's own parser: all three must accept and refuse the
// same command lines and read them into the same options.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/command_line.h"

namespace common::test {

// The game's parser, its result seen as the shared options. Throws
// common::UsageError for a wrong command line.
using ParseShared = std::function<RunOptions(const std::vector<std::string>& arguments)>;

inline std::string Joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& a : arguments) text += "[" + a + "]";
    return text;
}

inline void ExpectSharedFlagsRead(const ParseShared& parse) {
    const RunOptions none = parse({});
    EXPECT_FALSE(none.window || none.headless || none.help || none.version);
    EXPECT_FALSE(none.frames || none.seed);
    EXPECT_TRUE(none.inputFile.empty() && none.traceFile.empty() && none.screenshotDir.empty() &&
                none.dataDir.empty() && none.screenshotAt.empty());

    const RunOptions all = parse({"--window", "--headless", "--frames", "100", "--seed", "4294967295", "--input",
                                  "in.txt", "--trace", "t.jsonl", "--screenshot-at", "99,1,50,1", "--screenshot-dir",
                                  "shots", "--data", "d", "--help", "--version"});
    EXPECT_TRUE(all.window && all.headless && all.help && all.version);
    EXPECT_EQ(all.frames, 100u);
    EXPECT_EQ(all.seed, 4294967295u);
    EXPECT_EQ(all.inputFile, "in.txt");
    EXPECT_EQ(all.traceFile, "t.jsonl");
    EXPECT_EQ(all.screenshotAt, (std::set<std::uint64_t>{1, 50, 99}));
    EXPECT_EQ(all.screenshotDir, "shots");
    EXPECT_EQ(all.dataDir, "d");
    EXPECT_EQ(parse({"--seed", "0"}).seed, 0u);
    // A later value of a flag wins; a value may look like a flag.
    EXPECT_EQ(parse({"--frames", "3", "--frames", "7"}).frames, 7u);
    EXPECT_EQ(parse({"--input", "--window"}).inputFile, "--window");
}

inline void ExpectSharedFlagsRefused(const ParseShared& parse) {
    // Each wrong command line, and a word its message must hold.
    const struct {
        std::vector<std::string> arguments;
        std::string named;
    } wrong[] = {
        {{"--frames"}, "--frames"},
        {{"--frames", "ten"}, "ten"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "+3"}, "--frames"},
        {{"--frames", " 3"}, "--frames"},
        {{"--frames", "3x"}, "3x"},
        {{"--frames", "99999999999999999999999"}, "--frames"},
        {{"--seed", "-3"}, "--seed"},
        {{"--seed", "4294967296"}, "4294967296"},
        {{"--seed", ""}, "--seed"},
        {{"--screenshot-at", "1,,2", "--screenshot-dir", "x"}, "1,,2"},
        {{"--screenshot-at", "1,", "--screenshot-dir", "x"}, "--screenshot-at"},
        {{"--screenshot-at", ",1", "--screenshot-dir", "x"}, "--screenshot-at"},
        {{"--screenshot-at", "", "--screenshot-dir", "x"}, "--screenshot-at"},
        {{"--screenshot-at", "a", "--screenshot-dir", "x"}, "--screenshot-at"},
        {{"--screenshot-at", "5"}, "--screenshot-dir"},
        {{"--screenshot-dir"}, "--screenshot-dir"},
        {{"--input"}, "--input"},
        {{"--trace"}, "--trace"},
        {{"--data"}, "--data"},
        {{"--bogus"}, "--bogus"},
        {{"-window"}, "-window"},
        {{"window"}, "window"},
        {{"--window", "extra"}, "extra"},
    };
    for (const auto& c : wrong) {
        SCOPED_TRACE(Joined(c.arguments));
        try {
            parse(c.arguments);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
    }
}

// The step numbers a game's --screenshot-at takes start at the first one its
// trace counts.
inline void ExpectScreenshotsFrom(const ParseShared& parse, std::uint64_t first) {
    const std::string firstText = std::to_string(first);
    EXPECT_EQ(parse({"--screenshot-at", firstText, "--screenshot-dir", "x"}).screenshotAt,
              (std::set<std::uint64_t>{first}));
    if (first > 0) {
        EXPECT_THROW(parse({"--screenshot-at", std::to_string(first - 1), "--screenshot-dir", "x"}), UsageError);
    }
}

// --help lists every flag, the shared ones and the game's own.
inline void ExpectUsageListsEveryFlag(const std::string& usage, const std::vector<std::string>& gameFlags) {
    std::vector<std::string> flags = {"--window",         "--headless", "--frames", "--seed",
                                      "--input",          "--trace",    "--data",   "--screenshot-at",
                                      "--screenshot-dir", "--version",  "--help"};
    flags.insert(flags.end(), gameFlags.begin(), gameFlags.end());
    for (const std::string& flag : flags) EXPECT_NE(usage.find("  " + flag + " "), std::string::npos) << flag;
}

}  // namespace common::test
