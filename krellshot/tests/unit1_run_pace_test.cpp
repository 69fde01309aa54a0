// The program's loop paced by a fake clock: whatever the picture rate, play
// takes the same fixed game steps as the replay of the same script and keeps
// up with the clock, every picture is a new one between the last two steps,
// and without vertical sync no more pictures are drawn than the display
// shows. Runs headless: a run given a clock is paced by it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Unit1_run.h"

namespace krellshot {
namespace {

namespace fs = std::filesystem;
using TTime = scene::TLoopClock::TTime;

// Each loop costs one frame of the given rate: the loop asks the time once
// per pass, so every answer is a frame later. A wait jumps to its end. By
// default presenting waits for the display (vertical sync), refreshing at
// that rate; without, the display refreshes `refreshes` times a second.
class TFakeClock {
public:
    explicit TFakeClock(double framesPerSecond, double refreshes = 0.0)
        : frame_(std::chrono::duration_cast<TTime::duration>(std::chrono::duration<double>(1.0 / framesPerSecond))),
          display_{refreshes <= 0.0, refreshes <= 0.0 ? framesPerSecond : refreshes} {}

    TLoopHooks Clock() {
        TLoopHooks hooks;
        hooks.Clock = {[this] {
                           ++questions_;
                           now_ += frame_;
                           return now_;
                       },
                       [this](TTime until) {
                           ++waits_;
                           if (until > now_) now_ = until;
                       }};
        hooks.Display = display_;
        hooks.FrameDrawn = [this](long long steps, const glm::vec3& player) {
            frames_.push_back({steps, player.z, Elapsed()});
        };
        return hooks;
    }
    double Elapsed() const { return std::chrono::duration<double>(now_ - start_).count(); }
    int Questions() const { return questions_; }
    int Waits() const { return waits_; }

    // A picture of play: the steps taken before it and where it drew the player.
    struct TFrame {
        long long steps = 0;
        double z = 0;
        double time = 0;  // on the clock
    };
    const std::vector<TFrame>& Frames() const { return frames_; }

private:
    TTime start_{std::chrono::hours(1)};
    TTime now_ = start_;
    TTime::duration frame_;
    scene::TDisplayPace display_;
    int questions_ = 0;
    int waits_ = 0;
    std::vector<TFrame> frames_;
};

struct TTracePoint {
    double time = 0;
    double z = 0;  // the player's position along the course
    bool frameRateShown = false;
    int explosions = 0;
};

// The number after the first occurrence of key in a trace line.
double NumberAfter(const std::string& line, const std::string& key) {
    const std::size_t at = line.find(key);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << key << " in the trace line " << line.substr(0, 120);
        return 0;
    }
    return std::strtod(line.c_str() + at + key.size(), nullptr);
}

std::vector<TTracePoint> ReadTrace(const fs::path& file) {
    std::vector<TTracePoint> points;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // The player's position comes first: [x,y,z], z along the course.
        const std::size_t position = line.find("\"player\":{\"position\":[");
        const std::size_t z = position == std::string::npos ? position : line.find(',', line.find(',', position) + 1);
        if (z == std::string::npos) {
            ADD_FAILURE() << "unexpected trace line: " << line.substr(0, 120);
            continue;
        }
        points.push_back({NumberAfter(line, "\"time\":"), std::strtod(line.c_str() + z + 1, nullptr),
                          line.find("\"fps\":\"\"") == std::string::npos,
                          static_cast<int>(NumberAfter(line, "\"explosions\":"))});
    }
    return points;
}

// The player's position at a game time (the first step at or after it).
double PositionAt(const std::vector<TTracePoint>& trace, double time) {
    for (const TTracePoint& point : trace)
        if (point.time >= time - 1e-9) return point.z;
    ADD_FAILURE() << "the trace ends before " << time << " s";
    return 0;
}

class PacedLoop : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("krellshot-pace-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // D held for one second from a standing start, then the body coasts.
        std::ofstream(dir_ / "hold-d.input") << "0.5 key-down D\n1.5 key-up D\n";
        // Aim at the floor just ahead and fire once: the first explosion.
        std::ofstream(dir_ / "shoot-the-floor.input") << "0.2 mouse-move 400 600\n0.5 mouse-down\n0.7 mouse-up\n";
        // Run, jump and fire twice: bullets, smoke, explosions, the light
        // timer following the player and the frame-rate timer.
        std::ofstream(dir_ / "run-jump-shoot.input") << "0.2 mouse-move 400 600\n0.5 key-down D\n0.5 mouse-down\n"
                                                        "0.7 mouse-up\n1.0 key-down W\n1.2 key-up W\n"
                                                        "1.8 mouse-move 400 300\n2.0 mouse-down\n2.1 mouse-up\n"
                                                        "2.5 key-up D\n";
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

    // Plays `steps` steps of the input script at the frame rate; returns the trace.
    std::vector<TTracePoint> Play(TFakeClock& fake, long long steps, const std::string& input = "hold-d.input",
                                  TRunTimings* timings = nullptr) {
        return ReadTrace(PlayLines(&fake, steps, input, timings).file);
    }

    // The trace's lines and its file, played by the fake clock or, without
    // one, replayed with --fixed-step at the play step.
    struct TLines {
        fs::path file;
        std::vector<std::string> lines;
    };
    TLines PlayLines(TFakeClock* fake, long long steps, const std::string& input, TRunTimings* timings = nullptr) {
        const fs::path trace = dir_ / (fake ? "trace.jsonl" : "replay.jsonl");
        std::vector<std::string> arguments = {
            "krellshot", "--headless",   "--frames", std::to_string(steps), "--input", (dir_ / input).string(),
            "--trace",   trace.string(), "--data",   KRELLSHOT_GAME_DIR};
        if (!fake) arguments.insert(arguments.end(), {"--fixed-step", "0.016666666666666666"});
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const TLoopHooks hooks = fake ? fake->Clock() : TLoopHooks{};
        EXPECT_EQ(RunKrellshot(static_cast<int>(arguments.size()), argv.data(), timings, fake ? &hooks : nullptr), 0);
        fs::current_path(previous_);
        TLines result{trace, {}};
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) result.lines.push_back(line);
        return result;
    }

    fs::path previous_;
    fs::path dir_;
};

// A trace line without its frame-rate text: that counts the pictures drawn in
// a second, which is what differs between timed play and a replay.
std::string WithoutFrameRate(std::string line) {
    const std::size_t at = line.find(",\"fps\":\"");
    if (at != std::string::npos) line.erase(at, line.find('"', at + 8) + 1 - at);
    return line;
}

class PacedLoopAtARate : public PacedLoop, public ::testing::WithParamInterface<double> {};

// Drawing between steps changes nothing the game does: at any picture rate
// every step's trace line is the replay's, the timers run on game time, and
// game time keeps up with the clock.
TEST_P(PacedLoopAtARate, TimedPlayIsTheReplayStepForStep) {
    const double rate = GetParam();
    constexpr long long kSteps = 210;  // 3.5 s of game time
    const TLines replay = PlayLines(nullptr, kSteps, "run-jump-shoot.input");
    TFakeClock fake(rate);
    const TLines timed = PlayLines(&fake, kSteps, "run-jump-shoot.input");
    ASSERT_EQ(static_cast<long long>(replay.lines.size()), kSteps);
    ASSERT_EQ(timed.lines.size(), replay.lines.size());  // a trace line per step, not per picture
    for (std::size_t i = 0; i < timed.lines.size(); ++i)
        ASSERT_EQ(WithoutFrameRate(timed.lines[i]), WithoutFrameRate(replay.lines[i])) << "step " << i;
    const std::vector<TTracePoint> trace = ReadTrace(timed.file);
    EXPECT_GT(PositionAt(trace, 2.5) - PositionAt(trace, 0.5), 100.0) << "holding D hardly moved the player";
    EXPECT_GT(std::count_if(trace.begin(), trace.end(), [](const TTracePoint& p) { return p.explosions > 0; }), 0)
        << "no shot exploded";
    // The frame-rate text (a timer of one second) first shows in the first
    // step at one second of game time, and it counts the pictures drawn.
    const auto shown = std::find_if(trace.begin(), trace.end(), [](const TTracePoint& p) { return p.frameRateShown; });
    ASSERT_NE(shown, trace.end()) << "the frame-rate text never showed";
    EXPECT_NEAR(shown->time, 1.0, 1e-6) << "first shown at step " << shown - trace.begin();
    const std::string& line = timed.lines.back();
    const std::size_t fps = line.find("\"fps\":\"");
    ASSERT_NE(fps, std::string::npos);
    EXPECT_NEAR(std::strtod(line.c_str() + fps + 7, nullptr), rate, 2.0) << line.substr(fps);
    // Game time keeps up with the clock: the steps cover the time the frames took.
    EXPECT_NEAR(trace.back().time, fake.Elapsed(), 2.0 / std::min(rate, 60.0) + kPlayStep);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PacedLoopAtARate, ::testing::Values(50.0, 60.0, 144.0, 240.0),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)) + "PerSecond"; });

// Whatever the first bullet, its smoke and the first explosion draw was sent to
// the graphics card before play: the step that first draws the explosion
// sends no more textures than a quiet step before the shot (some pictures,
// such as the frame-rate text, are sent again every frame).
TEST_F(PacedLoop, TheFirstExplosionSendsNoNewTextureToTheCard) {
    constexpr long long kSteps = 60;
    TFakeClock fake(60.0);
    TRunTimings timings;
    const std::vector<TTracePoint> trace = Play(fake, kSteps, "shoot-the-floor.input", &timings);
    ASSERT_EQ(static_cast<long long>(trace.size()), kSteps);
    ASSERT_EQ(static_cast<long long>(timings.texturesUploaded.size()), kSteps);
    const auto exploding =
        std::find_if(trace.begin(), trace.end(), [](const TTracePoint& p) { return p.explosions > 0; });
    ASSERT_NE(exploding, trace.end()) << "the shot at the floor never exploded";
    const std::size_t step = static_cast<std::size_t>(exploding - trace.begin());
    ASSERT_GT(step, 6u);
    ASSERT_LT(step + 1, trace.size());
    const auto sentIn = [&](std::size_t i) { return timings.texturesUploaded[i] - timings.texturesUploaded[i - 1]; };
    EXPECT_GT(timings.texturesUploaded.front(), 0) << "the first frame sends the level's textures";
    const long long quiet = sentIn(5);  // 0.08 s: before the aim moves and the shot
    for (const std::size_t i : {step, step + 1})
        EXPECT_LE(sentIn(i), quiet) << "textures first sent in play, at step " << i << " (the first explosion at step "
                                    << step << ")";
}

TEST_F(PacedLoop, SlowFramesRunSeveralStepsFastLoopsDrawAtTheRefreshRate) {
    constexpr long long kSteps = 60;  // one second
    {
        TFakeClock slow(30.0);
        Play(slow, kSteps);
        // Two steps per frame, a picture on every pass, and no waiting.
        EXPECT_NEAR(slow.Questions(), kSteps / 2, 3);
        EXPECT_NEAR(static_cast<double>(slow.Frames().size()), kSteps / 2, 3);
        EXPECT_EQ(slow.Waits(), 0);
    }
    {
        // A loop that could draw a thousand pictures a second (no vertical
        // sync) draws no more than the display's refresh rate, one picture
        // on each refresh, and sleeps between them.
        for (const double refreshes : {60.0, 144.0}) {
            SCOPED_TRACE(testing::Message() << refreshes << " refreshes a second");
            TFakeClock fast(1000.0, refreshes);
            Play(fast, kSteps);
            const auto& frames = fast.Frames();
            ASSERT_FALSE(frames.empty());
            const double first = frames.front().time, last = frames.back().time;
            EXPECT_LE(static_cast<double>(frames.size()), (last - first) * refreshes + 1.0);
            EXPECT_GE(static_cast<double>(frames.size()), (last - first) * refreshes - 1.0);
            for (std::size_t i = 1; i < frames.size(); ++i)
                ASSERT_LT(frames[i].time - frames[i - 1].time, 2.0 / refreshes) << "a refresh without a new picture";
            EXPECT_GT(fast.Waits(), static_cast<int>(frames.size()) / 2);
            EXPECT_LT(fast.Questions(), 1000);
        }
    }
}

// Each picture shows the player between the states of the last two steps,
// by how far real time has gone towards the next step: at any refresh rate
// every picture while the player runs is a new one.
TEST_F(PacedLoop, EveryFrameDrawsThePlayerBetweenTheLastTwoSteps) {
    constexpr long long kSteps = 100;  // D is held from 0.5 s to 1.5 s
    constexpr double kPrinted = 0.05;  // the trace's rounding of a position
    for (const double rate : {50.0, 60.0, 144.0, 240.0}) {
        SCOPED_TRACE(testing::Message() << rate << " frames per second");
        TFakeClock fake(rate);
        const std::vector<TTracePoint> trace = Play(fake, kSteps);
        ASSERT_EQ(static_cast<long long>(trace.size()), kSteps);
        const auto& frames = fake.Frames();
        // A picture a refresh, whether or not a step fell in it.
        EXPECT_NEAR(static_cast<double>(frames.size()), rate * static_cast<double>(kSteps) * kPlayStep, 3.0);
        int moving = 0, repeated = 0, outside = 0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const long long steps = frames[i].steps;
            if (steps < 2) continue;
            const double before = trace[static_cast<std::size_t>(steps - 2)].z;
            const double after = trace[static_cast<std::size_t>(steps - 1)].z;
            if (frames[i].z < std::min(before, after) - kPrinted || frames[i].z > std::max(before, after) + kPrinted)
                ++outside;
            if (std::abs(after - before) < kPrinted || i == 0) continue;
            ++moving;
            if (frames[i].z == frames[i - 1].z) ++repeated;
        }
        EXPECT_GT(moving, static_cast<int>(rate / 2)) << "the player hardly ran";
        EXPECT_EQ(outside, 0) << "pictures outside the last two steps' states";
        EXPECT_EQ(repeated, 0) << "pictures repeating the one before while the player ran";
    }
}

}  // namespace
}  // namespace krellshot
