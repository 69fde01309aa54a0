// The game's flow run headless end to end on small levels: the start of a
// game, a level exit with its frozen ticks, lost lives, game over, a missing
// next level, and the music player's starts and stops.
#include <gtest/gtest.h>

#include <fstream>

#include "engine_fixture.h"
#include "flow_run_support.h"

using namespace flowtest;

namespace {

namespace fs = std::filesystem;

// The exit zone lies in the floor under the start.
const char* const ExitAtStart = R"(
legend # tile 1 layer 4
legend x tile 1 layer 4, exit
legend S start
map
..........
.S........
#x########
end
)";

// The hero falls through a crystal into a death zone.
const char* const PitUnderStart = R"(
legend # tile 1 layer 4
legend ~ death
legend c crystal
legend S start
map
.........
....S....
.........
....c....
.........
....~....
end
)";

class FlowRun : public ::testing::Test {
protected:
    enginetest::TempDir work;
    fs::path game() const { return work.path() / "game"; }
    void SetUp() override {
        CopyGamePictures(game());
        WriteLevel(game(), "logo.tl", "legend # tile 1 layer 4\nmap\n#\nend\n");
    }
    void WriteKeys(const std::string& script) { std::ofstream(work.path() / "keys.txt") << script; }
    std::vector<std::string> Trace() { return ReadLines(work.path() / "t.jsonl"); }
    const std::string& At(const std::vector<std::string>& trace, std::size_t tick) {
        EXPECT_LE(tick, trace.size());
        return trace.at(tick - 1);
    }
};

TEST_F(FlowRun, ExitFreezesSixtyTicksThenGameOverKeepsTheLevelAndScore) {
    WriteLevel(game(), "level1.tl", ExitAtStart);
    WriteLevel(game(), "level2.tl", PitUnderStart);
    WriteFakePlayer(game());
    // Space while the logo rises; Escape held during the frozen ticks; Space
    // again on the title after the game is over.
    WriteKeys("330 SPACE\n331\n420 ESC\n450\n1500 SPACE\n1501\n");
    const RunResult run = RunGame(work.path(), game(), "--seed 3 --frames 1520 --input keys.txt --trace t.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto trace = Trace();
    ASSERT_EQ(trace.size(), 1520u);

    // The logo was still rising when Space started the game.
    EXPECT_EQ(TraceNumber(At(trace, 329), "TitleLogoState"), 1);
    EXPECT_GT(TraceNumber(At(trace, 329), "TitleLogoY"), 8);
    EXPECT_EQ(TraceNumber(At(trace, 330), "ScreenState"), 2);
    EXPECT_TRUE(Has(At(trace, 330), "\"Music\":[{\"op\":\"stop\"},{\"op\":\"start\",\"module\":\"mdat.world_1\"}]"))
        << At(trace, 330);
    EXPECT_EQ(TraceNumber(At(trace, 330), "CurtainState"), 1);

    // The opening runs 76 steps; the first tick of play touches the exit.
    EXPECT_EQ(TraceNumber(At(trace, 404), "CurtainState"), 1);
    EXPECT_EQ(TraceNumber(At(trace, 405), "CurtainState"), 2);
    std::size_t exitTick = 0;
    for (std::size_t tick = 330; tick <= trace.size() && !exitTick; ++tick)
        if (TraceNumber(At(trace, tick), "ActionCountdown") == 60) exitTick = tick;
    ASSERT_EQ(exitTick, 406u);
    EXPECT_TRUE(Has(At(trace, exitTick), "\"Sounds\":[\"sound\\\\LevelDone.wav\"]")) << At(trace, exitTick);
    EXPECT_TRUE(Has(At(trace, exitTick), "\"Music\":[{\"op\":\"stop\"}]"));
    // Sixty frozen ticks: nothing moves, Escape is not read.
    for (std::size_t tick = exitTick + 1; tick <= exitTick + 60; ++tick) {
        const auto& line = At(trace, tick);
        EXPECT_EQ(TraceNumber(line, "ActionCountdown"), static_cast<std::int64_t>(exitTick + 60 - tick)) << tick;
        EXPECT_EQ(TraceNumber(line, "FrameCounter"), 0);
        EXPECT_EQ(TraceNumber(line, "QuitRequested"), 0);
        EXPECT_EQ(TraceNumber(line, "LevelNumber"), 1);
    }
    // The 61st tick reads level 2 and closes the curtain over it.
    const auto& next = At(trace, exitTick + 61);
    EXPECT_EQ(TraceNumber(next, "LevelNumber"), 2);
    EXPECT_EQ(TraceNumber(next, "ActionCountdown"), -1);
    EXPECT_EQ(TraceNumber(next, "CurtainState"), 0);
    EXPECT_TRUE(Has(next, "\"Music\":[{\"op\":\"start\",\"module\":\"mdat.world_1\"}]"));
    EXPECT_EQ(TraceNumber(next, "StartX"), 128);

    // Four lives go into the pit; the fourth loss ends the game.
    std::size_t titleTick = 0;
    int lifeLosses = 0;
    std::int64_t lives = 3;
    for (std::size_t tick = exitTick + 62; tick <= trace.size() && !titleTick; ++tick) {
        const auto& line = At(trace, tick);
        if (TraceNumber(line, "ScreenState") == 1) {
            titleTick = tick;
            break;
        }
        const std::int64_t nowLives = TraceNumber(line, "Lives");
        if (nowLives != lives) ++lifeLosses;
        lives = nowLives;
        EXPECT_TRUE(Has(line, "\"Music\":[]")) << "game over leaves the music alone, tick " << tick;
    }
    ASSERT_NE(titleTick, 0u);
    EXPECT_EQ(lifeLosses, 4);  // 3 -> 2 -> 1 -> 0 -> 255
    const auto& title = At(trace, titleTick);
    EXPECT_EQ(TraceNumber(title, "Lives"), 3);
    EXPECT_EQ(TraceNumber(title, "LevelNumber"), 2);
    EXPECT_EQ(TraceNumber(title, "Score"), 10);
    EXPECT_EQ(TraceNumber(title, "TitleLogoState"), 0);
    EXPECT_EQ(TraceNumber(title, "TitleLogoY"), 70);
    EXPECT_EQ(TraceNumber(title, "FadeInActive"), 1);
    EXPECT_EQ(TraceNumber(At(trace, titleTick - 1), "Lives"), 255);

    // The next game goes on in level 2 with the old score.
    const auto& again = At(trace, 1500);
    EXPECT_EQ(TraceNumber(again, "ScreenState"), 2);
    EXPECT_EQ(TraceNumber(again, "LevelNumber"), 2);
    EXPECT_EQ(TraceNumber(again, "StartX"), 128);
    EXPECT_EQ(TraceNumber(again, "Score"), 10);

    // The title music started with the game, the level music at each game
    // start and level change; no player is left, whether or not it had
    // the time to log before it was ended.
    EXPECT_TRUE(Has(At(trace, 1), "\"Music\":[{\"op\":\"start\",\"module\":\"mdat.Z2_Title\"}]")) << At(trace, 1);
    EXPECT_EQ(MusicStarts(trace, "mdat.Z2_Title"), 1u);
    EXPECT_EQ(MusicStarts(trace, "mdat.world_1"), 3u);
    for (int pid : PlayerPids(game())) EXPECT_FALSE(ProcessExists(pid)) << pid;
    EXPECT_EQ(ProcessesWorkingIn(game()), std::vector<int>{});
}

TEST_F(FlowRun, AMissingNextLevelEndsTheGameNamingTheFile) {
    WriteLevel(game(), "level1.tl", ExitAtStart);
    WriteFakePlayer(game());
    WriteKeys("260 SPACE\n261\n");
    const RunResult run = RunGame(work.path(), game(), "--frames 600 --input keys.txt");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(Has(run.stderrText, "levels\\level2.tl")) << run.stderrText;
    for (int pid : PlayerPids(game())) EXPECT_FALSE(ProcessExists(pid)) << pid;
    EXPECT_EQ(ProcessesWorkingIn(game()), std::vector<int>{});
}

TEST_F(FlowRun, EscapeAndTheFrameLimitLeaveNoPlayerBehind) {
    WriteLevel(game(), "level1.tl", ExitAtStart);
    for (const char* arguments : {"--frames 3000 --input keys.txt", "--frames 1000"}) {
        fs::remove(game() / "music" / "calls.log");
        WriteFakePlayer(game());
        WriteKeys("1000 ESC\n");
        const RunResult run = RunGame(work.path(), game(), std::string(arguments) + " --trace t.jsonl");
        EXPECT_EQ(run.exitCode, 0) << run.stderrText;
        const auto trace = Trace();
        ASSERT_EQ(trace.size(), 1000u) << arguments;
        EXPECT_EQ(MusicStarts(trace, "mdat.Z2_Title"), 1u) << arguments;
        EXPECT_TRUE(Has(trace.back(), "\"Music\":[]")) << "the way out is not a tick";
        for (int pid : PlayerPids(game())) EXPECT_FALSE(ProcessExists(pid)) << pid;
        EXPECT_EQ(ProcessesWorkingIn(game()), std::vector<int>{}) << arguments;
    }
}

TEST_F(FlowRun, WithoutAPlayerTheGameRunsSilently) {
    WriteLevel(game(), "level1.tl", ExitAtStart);
    WriteKeys("260 SPACE\n261\n");
    const RunResult run = RunGame(work.path(), game(), "--frames 380 --input keys.txt --trace t.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto trace = Trace();
    ASSERT_EQ(trace.size(), 380u);
    EXPECT_EQ(TraceNumber(trace.back(), "ScreenState"), 2);
    EXPECT_FALSE(fs::exists(game() / "music"));
}

}  // namespace
