// End-to-end runs of the program with a fixed step and scripted keys,
// checked through its trace.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "trace_line.h"

namespace {

namespace fs = std::filesystem;
using rolvane::test::TraceLine;

// One finished run. The trace holds one entry per line of the trace file, so an index into it is a
// step number counted from 0.
struct RunResult {
    // Stays -1 when the program did not end by a normal exit, so a check for 0 fails then too.
    int exitCode = -1;
    std::vector<TraceLine> trace;

    // Steps whose message list holds the text.
    std::vector<std::size_t> StepsShowing(const std::string& text) const {
        std::vector<std::size_t> steps;
        for (std::size_t i = 0; i < trace.size(); ++i)
            if (trace[i].Messages().find(text) != std::string::npos) steps.push_back(i);
        return steps;
    }
    // Counts steps with a non-empty message list, not single texts: two messages in one step add
    // 1. A count of 1 beside one hit from StepsShowing means no other step showed anything.
    std::size_t MessageCount() const {
        std::size_t count = 0;
        for (const TraceLine& line : trace) count += line.Messages() != "[]";
        return count;
    }
};

// Runs the program to its end through the shell, then reads back the trace it wrote. The output
// name is built from script and run, so two calls that agree in both write to the same file.
RunResult RunScript(const std::string& script, int frames, int seed = 1, const std::string& run = "") {
    const fs::path out = fs::temp_directory_path() / ("rolvane_run_" + script + run + ".jsonl");
    std::ostringstream command;
    command << ROLVANE_PROGRAM << " --headless --fixed-step 0.02 --seed " << seed << " --frames " << frames
            << " --input " << ROLVANE_SCRIPTS_DIR << script << " --trace " << out.string() << " > /dev/null";
    RunResult result;
    const int status = std::system(command.str().c_str());
    // WEXITSTATUS has a meaning only after a normal exit, hence the test before it.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) result.trace.push_back({line});
    return result;
}

TEST(ScriptedRuns, RollingIntoTheHoleDies) {
    // 3000 steps of 0.02 s allow 60 s of game time. This is only an upper limit, as the run stops
    // at the death.
    const RunResult run = RunScript("fall.txt", 3000);
    ASSERT_EQ(run.exitCode, 0);
    const auto steps = run.StepsShowing("Вы погибли");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(run.MessageCount(), 1u);
    const TraceLine& last = run.trace[steps[0]];
    EXPECT_LT(last.Component("DCPlayer", 1), -40.0);
    EXPECT_GT(last.Component("DCPlayer", 0), 85.0);
    EXPECT_EQ(steps[0] + 1, run.trace.size()) << "the game ends after the box";
}

TEST(ScriptedRuns, MeetingTheMonsterWithoutPowerLoses) {
    const RunResult run = RunScript("monster.txt", 400);
    ASSERT_EQ(run.exitCode, 0);
    const auto steps = run.StepsShowing("Вы проиграли");
    ASSERT_EQ(steps.size(), 1u);
    const TraceLine& at = run.trace[steps[0]];
    EXPECT_FALSE(at.Flag("HasPower"));
    // Touching: the hero (radius 1) at the monster's ellipsoid (radius 3),
    // give or take one step of travel.
    const double dx = at.Component("DCPlayer", 0) - 140.0;
    // Component 0 is x and 1 is y; (140, 15) is the monster's place.
    const double dy = at.Component("DCPlayer", 1) - 15.0;
    // The radii add up to 4, which leaves 1 unit for the step's travel, enough for speeds up to 50
    // units a second.
    EXPECT_LT(std::sqrt(dx * dx + dy * dy), 5.0);
    // Taken from the end of the run, not from the step of the loss, so it also shows that nothing
    // changed afterwards.
    const TraceLine& last = run.trace.back();
    EXPECT_EQ(last.Component("DCMonster", 0), 140.0);
    EXPECT_EQ(last.Number("JumpHeight"), 2.0);
}

TEST(ScriptedRuns, PowerGemMonsterAndRollingBackWins) {
    const RunResult run = RunScript("win.txt", 1300);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.StepsShowing("Вы проиграли").empty());
    const auto steps = run.StepsShowing("Вы победили!");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(run.MessageCount(), 1u);
    const TraceLine& at = run.trace[steps[0]];
    EXPECT_TRUE(at.Flag("HasPower"));
    EXPECT_EQ(at.Number("JumpHeight"), 12.0);
    EXPECT_EQ(at.Component("DCMonster", 0), 1000.0);
    EXPECT_EQ(at.Component("PowerGem", 0), 1000.0);
    // Beating the monster brings the marker here from x = -1000. The win needs it in view, which
    // is why the script rolls back.
    EXPECT_EQ(at.Component("WinMarker", 0), -5.0);
    EXPECT_DOUBLE_EQ(at.Component("heroScale", 0), 1.5);
    EXPECT_EQ(steps[0] + 1, run.trace.size());
}

TEST(ScriptedRuns, ReplayWithTheTimerAndTheSpeedGemRepeatsExactly) {
    // Script and seed are the same for both runs; the suffixes give each its own trace file.
    const RunResult first = RunScript("speed_gem.txt", 700, 15, "_first");
    const RunResult second = RunScript("speed_gem.txt", 700, 15, "_second");
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_EQ(second.exitCode, 0);
    // 700 steps make 14 s, enough for the timer's move at 10 s but not for a second one at 20 s.
    ASSERT_EQ(first.trace.size(), 700u);
    // Timer1 counts game time from step 0: the gem's first move comes with
    // the first step at or past 10 s, whatever the time taken to load.
    std::size_t moved = 0;
    // The size test comes first, so a gem that never moves ends the loop at the trace's end and
    // fails the next assertion instead of reading past it.
    while (moved < first.trace.size() &&
           first.trace[moved].Component("SpeedGem", 0) == first.trace[0].Component("SpeedGem", 0))
        ++moved;
    ASSERT_LT(moved, first.trace.size());
    // The window is one step wide; 1e-9 takes up the rounding of the time in floating point.
    EXPECT_GE(first.trace[moved].Number("time"), 10.0 - 1e-9);
    EXPECT_LE(first.trace[moved].Number("time"), 10.02 + 1e-9);
    // Taking the gem moves it as well but adds 12 to the speed. Still 200 here, so it was the
    // timer that moved it.
    EXPECT_EQ(first.trace[moved].Number("HeroSpeed"), 200.0);
    EXPECT_EQ(first.trace.back().Number("HeroSpeed"), 212.0) << "the jump through the gem takes it";
    // Compares the raw text, so a difference in any traced digit counts. It stops at the first
    // one, since later steps would mostly repeat it.
    for (std::size_t i = 0; i < first.trace.size() && i < second.trace.size(); ++i)
        ASSERT_EQ(first.trace[i].text, second.trace[i].text) << "step " << i;
    EXPECT_EQ(first.trace.size(), second.trace.size());
}

}  // namespace

namespace {

TEST(ScriptedRuns, MissingGameFilesEndTheStartWithAnErrorCode) {
    const fs::path empty = fs::temp_directory_path() / "rolvane_empty_game_folder";
    fs::create_directories(empty);
    const std::string command =
        std::string(ROLVANE_PROGRAM) + " --headless --frames 5 --data " + empty.string() + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    // Must hold before the status is read: a crash is not the orderly error exit wanted here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
