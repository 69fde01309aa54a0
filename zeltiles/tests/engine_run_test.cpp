// The zeltiles program run headless on a small game folder: exit codes,
// the trace, screenshots, scripted keys and the fatal read error.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "common/png_writer.h"
#include "engine_fixture.h"

using namespace enginetest;

namespace {

// Runs the built program as a separate process and judges it from outside, by exit code, stderr,
// trace lines and screenshots. SetUp writes a new game folder under a temporary directory for each
// test, so a test may delete or damage its files before calling Run. Run starts the program with
// that directory as its work folder, and the relative names in the arguments, such as t.jsonl or
// shots, are then looked up there.
class RunTest : public ::testing::Test {
protected:
    TempDir work;
    std::filesystem::path game() const { return work.path() / "game"; }
    void SetUp() override { WriteEngineGameFolder(game()); }

    RunResult Run(const std::string& arguments) { return RunGame(ZELTILES_EXE, work.path(), game(), arguments); }
};

// Builds the exact start of a trace line. The closing comma matters: without it a counter of 1
// would also match 10 or 100.
std::string TickPrefix(int tick, int frameCounter) {
    return "{\"tick\":" + std::to_string(tick) + ",\"FrameCounter\":" + std::to_string(frameCounter) + ",";
}

bool Has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

TEST_F(RunTest, ThreeHundredTicksWithTraceAndScreenshots) {
    const RunResult run = Run("--frames 300 --seed 7 --trace t.jsonl --screenshot-at 1,100 --screenshot-dir shots");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;

    const auto lines = ReadLines(work.path() / "t.jsonl");
    ASSERT_EQ(lines.size(), 300u);
    // Searching backwards from position 0 can only match at the very start of the line. Tick 300
    // expects counter 0, since 300 % 300 is 0.
    for (int tick = 1; tick <= 300; ++tick)
        ASSERT_EQ(lines[tick - 1].rfind(TickPrefix(tick, tick % 300), 0), 0u) << lines[tick - 1];
    // Start-up: the splash fades in from the first tick, the title music runs.
    EXPECT_TRUE(Has(lines[0],
                    "\"QuitRequested\":0,\"ScreenState\":0,\"FadeInActive\":1,\"FadeOutActive\":0,"
                    "\"FadeStep\":63,\"Sounds\":[],\"Music\":[{\"op\":\"start\",\"module\":\"mdat.Z2_Title\"}]"))
        << lines[0];
    // Music lists only what happened in that tick, so the start seen on tick 1 is gone on tick 2.
    EXPECT_TRUE(Has(lines[1], "\"Music\":[]"));
    EXPECT_TRUE(Has(lines[61], "\"FadeInActive\":1")) << "tick 62";
    EXPECT_TRUE(Has(lines[62], "\"FadeInActive\":0,\"FadeOutActive\":0,\"FadeStep\":64")) << "tick 63";
    // The fade-out starts on tick 186 and is over on tick 248, 62 ticks later, the same span as
    // the fade-in from tick 1 to tick 63.
    EXPECT_TRUE(Has(lines[185], "\"ScreenState\":0,\"FadeInActive\":0,\"FadeOutActive\":1,\"FadeStep\":63"));
    EXPECT_TRUE(Has(lines[247], "\"FadeOutActive\":0,\"FadeStep\":64")) << "tick 248";
    EXPECT_TRUE(Has(lines[249], "\"ScreenState\":1,\"FadeInActive\":1,\"FadeOutActive\":0,\"FadeStep\":63"));
    EXPECT_TRUE(Has(lines[299], "\"QuitRequested\":0")) << "the run ends after its last tick";

    const common::RgbImage first = common::ReadPng((work.path() / "shots/tick-000001.png").string());
    const common::RgbImage hundredth = common::ReadPng((work.path() / "shots/tick-000100.png").string());
    ASSERT_EQ(first.width, 320);
    ASSERT_EQ(first.height, 240);
    ASSERT_EQ(first.channels, 3);
    for (std::uint8_t value : first.pixels) ASSERT_EQ(value, 0) << "the first fade step shows black";
    auto pixel = [&](int x, int y) {
        // Pixels are stored row by row with three bytes each: (120, 60) starts at (60 * 320 + 120)
        // * 3 = 57960.
        const std::size_t at = (static_cast<std::size_t>(y) * 320 + x) * 3;
        return Rgb{hundredth.pixels[at], hundredth.pixels[at + 1], hundredth.pixels[at + 2]};
    };
    // A full red of 255 at 62/64 gives 247 after rounding down.
    EXPECT_EQ(pixel(120, 60), (Rgb{247, 0, 0})) << "the splash at 62/64 brightness";
    EXPECT_EQ(pixel(80, 0), (Rgb{0, 0, 0})) << "its magenta frame is transparent";
    // Column 79 lies just left of the picture, column 80 is its frame, and (81, 1) below is the
    // first point inside the frame.
    EXPECT_EQ(pixel(79, 60), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixel(81, 1), (Rgb{247, 0, 0}));
}

TEST_F(RunTest, EscapeFromTheScriptEndsTheRunAfterItsTick) {
    WriteFile(work.path() / "keys.txt", {'5', ' ', 'E', 'S', 'C', '\n'});
    const RunResult run = Run("--frames 50 --input keys.txt --trace t.jsonl");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const auto lines = ReadLines(work.path() / "t.jsonl");
    // Fifty ticks were asked for, but the run stops after tick 5, which is still completed and
    // traced.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(Has(lines[3], "\"QuitRequested\":0"));
    EXPECT_TRUE(Has(lines[4], "\"QuitRequested\":1"));
}

TEST_F(RunTest, BadInputScriptNamesItsLine) {
    WriteFile(work.path() / "keys.txt", {'1', ' ', 'U', 'P', '\n', 'x', '\n'});
    const RunResult run = Run("--frames 5 --input keys.txt");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(Has(run.stderrText, "line 2")) << run.stderrText;
}

TEST_F(RunTest, UnknownFlagIsRefused) {
    const RunResult run = Run("--frames 5 --fullscreen-please");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(Has(run.stderrText, "--fullscreen-please")) << run.stderrText;
}

TEST_F(RunTest, MissingSoundIsTheFatalReadError) {
    std::filesystem::remove(game() / "sound/Z_hit.wav");
    const RunResult run = Run("--frames 5 --trace t.jsonl");
    // A missing file ends the program with 2, a truncated one with 100 as in the next test, so the
    // two can be told apart by exit code alone.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(Has(run.stderrText, "sound\\Z_hit.wav")) << run.stderrText;
    EXPECT_TRUE(ReadLines(work.path() / "t.jsonl").empty()) << "no tick runs on half-loaded assets";
}

TEST_F(RunTest, TruncatedSoundIsTheFatalReadError) {
    auto bytes = MakeWave(WaveSpec{});
    // Only the tail is dropped. The header still states the full sample size, so reading runs past
    // the end of the file.
    bytes.resize(200);
    WriteFile(game() / "sound/Vorhang.wav", bytes);
    const RunResult run = Run("--frames 5");
    EXPECT_EQ(run.exitCode, 100);
    EXPECT_TRUE(Has(run.stderrText, "sound\\Vorhang.wav")) << run.stderrText;
}

TEST_F(RunTest, MissingPicturesLeaveEmptySurfacesAndTheGameRuns) {
    std::filesystem::remove(game() / "data/brelvant.bmp");
    WriteFile(game() / "data/logo.bmp", {'B', 'M', 1, 2, 3});
    const RunResult run = Run("--frames 120 --screenshot-at 100 --screenshot-dir shots");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    // Pictures, unlike sounds, are not fatal: one is missing here and the other is cut to five
    // bytes. The loop covers the top 160 rows only, as the text further down is drawn in any case.
    const common::RgbImage picture = common::ReadPng((work.path() / "shots/tick-000100.png").string());
    // The splash picture's place stays black; the credits below it are text.
    for (std::size_t i = 0; i < std::size_t{320} * 160 * 3; ++i) ASSERT_EQ(picture.pixels[i], 0) << i;
}

}  // namespace
