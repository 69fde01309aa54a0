// The program's own loop paced by a fake clock, headless (drawn offscreen):
// whatever the picture rate, timed play does step for step what the
// fixed-step replay of the same script does, the pictures in between blend
// the last two steps, and the game's timer runs on game time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fMain.h"
#include "rolvane_run.h"

namespace rolvane {
namespace {

namespace fs = std::filesystem;
using TTime = scene::TLoopClock::TTime;

TTime::duration Seconds(double seconds) {
    return std::chrono::duration_cast<TTime::duration>(std::chrono::duration<double>(seconds));
}

// A display of `rate` refreshes a second whose presenting waits for the
// refresh: each frame of the loop (it asks the time once a frame) is a
// refresh later. A wait jumps to its end.
class TFakeDisplay {
public:
    explicit TFakeDisplay(double rate) : rate_(rate), refresh_(Seconds(1.0 / rate)) {}

    TLoopHooks Hooks() {
        TLoopHooks hooks;
        hooks.Clock = {[this] {
                           now_ += refresh_;
                           return now_;
                       },
                       [this](TTime until) {
                           if (until > now_) now_ = until;
                       }};
        hooks.Display = {true, rate_};
        hooks.StepEnded = [this](long long step) {
            stepClock.push_back(Elapsed());
            if (stallAtStep == step) now_ += Seconds(stallSeconds);
        };
        hooks.PictureDrawn = [this](const TForm1& form, float blend) {
            pictures.push_back({static_cast<long long>(stepClock.size()),
                                glm::vec3(form.DCPlayer->DrawnAbsoluteMatrix(blend)[3]),
                                form.CamCamera->ViewMatrix(blend)});
        };
        return hooks;
    }
    double Elapsed() const { return std::chrono::duration<double>(now_ - start_).count(); }

    // What a picture shows of the moving scene: where the ball is drawn, and
    // the camera that follows it.
    struct TPicture {
        long long steps = 0;  // steps taken before it
        glm::vec3 ball{0.0f};
        glm::mat4 view{1.0f};
    };
    std::vector<TPicture> pictures;
    std::vector<double> stepClock;  // the clock's time at the end of each step
    long long stallAtStep = -1;     // after this step the machine stalls...
    double stallSeconds = 0.0;      // ...this long

private:
    double rate_;
    TTime::duration refresh_;
    TTime start_{std::chrono::hours(1)};
    TTime now_ = start_;
};

std::vector<std::string> ReadLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A trace line without its loop number: how many frames ran steps belongs to
// the pacing, not to the game.
std::string WithoutLoop(std::string line) {
    const std::size_t at = line.find("\"loop\":");
    if (at != std::string::npos) line.erase(at, line.find(',', at) + 1 - at);
    return line;
}

// The number after a key of a trace line, or the first of its vector.
double NumberAfter(const std::string& line, const std::string& key) {
    const std::string marker = "\"" + key + "\":";
    std::size_t at = line.find(marker);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << key << " in " << line.substr(0, 120);
        return 0.0;
    }
    at += marker.size();
    if (line[at] == '[') ++at;
    return std::strtod(line.c_str() + at, nullptr);
}

class TimedPlay : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("rolvane-timed-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The script replayed with --fixed-step 0.02, or played in time by the
    // fake display; the trace's lines.
    std::vector<std::string> Play(const std::string& script, int frames, int seed, TFakeDisplay* display) {
        const fs::path trace = dir_ / (display ? "timed.jsonl" : "replay.jsonl");
        std::vector<std::string> arguments = {
            "rolvane",  "--headless",           "--seed",  std::to_string(seed),
            "--frames", std::to_string(frames), "--input", std::string(ROLVANE_SCRIPTS_DIR) + script,
            "--trace",  trace.string(),         "--data",  ROLVANE_DATA_DIR};
        if (!display) arguments.insert(arguments.end(), {"--fixed-step", "0.02"});
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const TLoopHooks hooks = display ? display->Hooks() : TLoopHooks{};
        EXPECT_EQ(RunRolvane(static_cast<int>(arguments.size()), argv.data(), display ? &hooks : nullptr), 0);
        return ReadLines(trace);
    }

    // Every field of every step but the loop number is the replay's.
    static void ExpectSameSteps(const std::vector<std::string>& timed, const std::vector<std::string>& replay) {
        ASSERT_FALSE(replay.empty());
        EXPECT_EQ(timed.size(), replay.size());
        for (std::size_t i = 0; i < timed.size() && i < replay.size(); ++i)
            ASSERT_EQ(WithoutLoop(timed[i]), WithoutLoop(replay[i])) << "step " << i;
    }

    fs::path dir_;
};

class TimedPlayAtARate : public TimedPlay, public ::testing::WithParamInterface<double> {};

// Power gem, monster, back to the start: the win comes on the replay's step
// however many pictures are drawn between steps, and nothing else the game
// does differs either.
TEST_P(TimedPlayAtARate, TheWinningScriptPlaysAsItsReplay) {
    const double rate = GetParam();
    const std::vector<std::string> replay = Play("win.txt", 1300, 1, nullptr);
    TFakeDisplay display(rate);
    const std::vector<std::string> timed = Play("win.txt", 1300, 1, &display);
    ExpectSameSteps(timed, replay);
    ASSERT_FALSE(timed.empty());
    EXPECT_NE(timed.back().find(kWonText), std::string::npos) << "the last step shows the win";
    EXPECT_LT(timed.size(), 1300u) << "the win ends the game";
    // A picture every refresh, each blending the last two steps: while the
    // ball rolls, no picture repeats the one before.
    const double seconds = display.Elapsed();
    EXPECT_NEAR(static_cast<double>(display.pictures.size()), rate * seconds, rate * 0.05 + 2.0);
    int repeated = 0, rolling = 0;
    for (std::size_t i = 1; i < display.pictures.size(); ++i) {
        const auto& a = display.pictures[i - 1];
        const auto& b = display.pictures[i];
        if (b.steps < 2 || static_cast<std::size_t>(b.steps) > timed.size()) continue;
        const double x0 = NumberAfter(timed[static_cast<std::size_t>(b.steps - 2)], "DCPlayer");
        const double x1 = NumberAfter(timed[static_cast<std::size_t>(b.steps - 1)], "DCPlayer");
        if (std::abs(x1 - x0) < 0.01) continue;
        ++rolling;
        if (a.ball == b.ball && a.view == b.view) ++repeated;
    }
    EXPECT_GT(rolling, static_cast<int>(rate)) << "the ball hardly rolled";
    EXPECT_EQ(repeated, 0) << "pictures repeating the one before while the ball rolled";
}

INSTANTIATE_TEST_SUITE_P(Pictures, TimedPlayAtARate, ::testing::Values(50.0, 60.0, 144.0, 240.0),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)) + "PerSecond"; });

// The speed gem's ten-second timer runs on game time in the program's loop:
// after a stall of three seconds (half a second of it caught up, the rest
// dropped) the gem still first moves at ten seconds of game time, on the
// replay's step, while the clock already shows more than twelve.
TEST_F(TimedPlay, TheTimerMovesTheGemByGameTime) {
    const std::vector<std::string> replay = Play("speed_gem.txt", 700, 15, nullptr);
    TFakeDisplay display(60.0);
    display.stallAtStep = 100;
    display.stallSeconds = 3.0;
    const std::vector<std::string> timed = Play("speed_gem.txt", 700, 15, &display);
    ExpectSameSteps(timed, replay);
    ASSERT_EQ(timed.size(), 700u);
    ASSERT_EQ(display.stepClock.size(), 700u);
    const double gemAtStart = NumberAfter(timed[0], "SpeedGem");
    std::size_t moved = 0;
    while (moved < timed.size() && NumberAfter(timed[moved], "SpeedGem") == gemAtStart) ++moved;
    ASSERT_LT(moved, timed.size()) << "the gem never moved";
    EXPECT_GE(NumberAfter(timed[moved], "time"), 10.0 - 1e-9);
    EXPECT_LE(NumberAfter(timed[moved], "time"), 10.02 + 1e-9);
    EXPECT_GT(display.stepClock[moved], 12.4) << "the stall was not dropped: the test shows nothing";
}

}  // namespace
}  // namespace rolvane
