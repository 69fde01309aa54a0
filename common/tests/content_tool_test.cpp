/*
 * Runs the shared tool shell, RunContentTool, in process and checks its exit code and the exact
 * text it leaves on stderr. The shell takes one of two callables: a step, which gets the source
 * text and both paths, or a command, which gets the argument list and reads its own files. Both
 * tables expect 0 for success, 1 for a source or output problem and 2 for a wrong command line.
 * The fixture supplies a real source file, and errors thrown inside the callable must come back as
 * one printed message.
 */
#include "common/content_tool.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "common/source_error.h"

namespace common {
namespace {

namespace fs = std::filesystem;

// A source file in a fresh folder, removed afterwards.
class ContentToolTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's files.
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("content_tool_test_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        source_ = (folder_ / "level.txt").string();
        // These four bytes are the text "a b\n" that the later tests expect to be handed, so the
        // two must change together.
        ASSERT_TRUE(WriteFileBytes(source_, {'a', ' ', 'b', '\n'}));
    }
    // Takes away whatever a test wrote into the folder too, such as out.bin.
    void TearDown() override { fs::remove_all(folder_); }

    // Runs the tool shell with the given arguments after the tool name; returns
    // the exit code and leaves what it printed on stderr in printed_.
    int Run(std::vector<std::string> args, const ContentStep& step) {
        // The name must go in before the pointers are gathered: argv points into the strings of
        // args, and an insertion afterwards could move them and leave the pointers dangling. Since
        // args is a copy, the caller's table row stays as it was.
        args.insert(args.begin(), "tool");
        std::vector<const char*> argv;
        for (const auto& a : args) argv.push_back(a.c_str());
        // Capture begins just before the call and ends with GetCapturedStderr, so printed_ holds
        // the output of this one run.
        testing::internal::CaptureStderr();
        const int code = RunContentTool(static_cast<int>(argv.size()), argv.data(), "tool", "tool SOURCE OUT", step);
        printed_ = testing::internal::GetCapturedStderr();
        return code;
    }

    fs::path folder_;
    std::string source_;
    std::string printed_;
};

TEST_F(ContentToolTest, EveryFailureEndsInOneMessageAndItsExitCode) {
    const std::string output = (folder_ / "out.bin").string();
    // SetUp makes only folder_, so the parent of this path does not exist and opening the file for
    // writing fails.
    const std::string unwritable = (folder_ / "no_such_folder" / "out.bin").string();
    const struct {
        std::vector<std::string> args;
        // The rows with nullptr must end before a step is needed: two have a wrong argument count,
        // one an unreadable source.
        ContentStep step;
        int code;
        std::string printed;
    } cases[] = {
        {{source_}, nullptr, 2, "usage: tool SOURCE OUT\n"},
        {{source_, output, "extra"}, nullptr, 2, "usage: tool SOURCE OUT\n"},
        {{(folder_ / "missing.txt").string(), output},
         nullptr,
         1,
         "tool: cannot read " + (folder_ / "missing.txt").string() + "\n"},
        {{source_, output},
         [](const std::string&, const std::string& source, const std::string&) {
             throw SourceError(source, 3, "unknown statement 'x'");
         },
         1,
         "tool: " + source_ + ":3: unknown statement 'x'\n"},
        {{source_, unwritable},
         [](const std::string&, const std::string&, const std::string& out) {
             WriteOutputFile(out, {1, 2});
         },
         1,
         "tool: cannot write " + unwritable + "\n"},
    };
    for (const auto& c : cases) {
        // Several rows share an exit code, so the expected message is what tells a failing row
        // apart.
        SCOPED_TRACE(c.printed);
        EXPECT_EQ(Run(c.args, c.step), c.code);
        EXPECT_EQ(printed_, c.printed);
    }
}

TEST_F(ContentToolTest, HandsTheStepTheTextAndBothPaths) {
    const std::string output = (folder_ / "out.bin").string();
    std::string seenText, seenSource, seenOutput;
    // Capturing by reference is sound because the step runs inside Run, while the locals are still
    // alive.
    EXPECT_EQ(Run({source_, output},
                  [&](const std::string& text, const std::string& source, const std::string& out) {
                      seenText = text;
                      seenSource = source;
                      seenOutput = out;
                      WriteOutputFile(out, {'o', 'k'});
                  }),
              0);
    EXPECT_EQ(printed_, "");
    EXPECT_EQ(seenText, "a b\n");
    EXPECT_EQ(seenSource, source_);
    EXPECT_EQ(seenOutput, output);
    // Reading the file back shows that the step's write reached the disk under the given path.
    EXPECT_EQ(ReadFileText(output), "ok");
}

// A tool that reads its own command line: the same one message and code.
TEST_F(ContentToolTest, AToolWithItsOwnCommandLineFailsTheSameWay) {
    const std::string missing = (folder_ / "missing.txt").string();
    const struct {
        std::vector<std::string> args;
        // The command gets the arguments without the tool name: args[0] is "--fast" although
        // argv[0] is "tool".
        ContentCommand command;
        int code;
        std::string printed;
    } cases[] = {
        {{"--fast"},
         [](const std::vector<std::string>& args) { throw ToolUsageError("unknown argument \"" + args[0] + "\""); },
         2,
         "tool: unknown argument \"--fast\"\nusage: tool SOURCE OUT\n"},
        {{missing},
         [](const std::vector<std::string>& args) { ReadSourceText(args[0]); },
         1,
         "tool: cannot read " + missing + "\n"},
        {{source_},
         [](const std::vector<std::string>& args) {
             // The read succeeds here, so the message can only come from the error thrown after
             // it.
             ReadSourceText(args[0]);
             throw SourceError(args[0], 1, "unknown statement 'a'");
         },
         1,
         "tool: " + source_ + ":1: unknown statement 'a'\n"},
        {{source_, "x"},
         [this](const std::vector<std::string>& args) {
             // A mismatch inside the command is recorded as a test failure without stopping the
             // run, and the expected exit code stays 0.
             EXPECT_EQ(args, (std::vector<std::string>{source_, "x"}));
             EXPECT_EQ(ReadSourceText(args[0]), "a b\n");
         },
         0,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        // Run accepts a ContentStep only, so the argv set-up is repeated for a command; the row is
        // const, hence the copy.
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "tool");
        std::vector<const char*> argv;
        for (const auto& a : args) argv.push_back(a.c_str());
        testing::internal::CaptureStderr();
        const int code =
            RunContentTool(static_cast<int>(argv.size()), argv.data(), "tool", "tool SOURCE OUT", c.command);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
    }
}

}  // namespace
}  // namespace common
