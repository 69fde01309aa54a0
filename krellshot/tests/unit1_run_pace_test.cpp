// The program's loop paced by a fake clock: whatever the frame rate, play
// advances in the same fixed game steps and keeps up with the clock, and
// every frame draws a new picture between the last two steps. Runs
// headless: a run given a clock is paced by it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Unit1_run.h"
#include "scene/core/step_pacer.h"

namespace krellshot {
namespace {

namespace fs = std::filesystem;
using TTime = TLoopClock::TTime;

// Each loop costs one frame of the given rate: the loop asks the time once
// per pass, so every answer is a frame later. A wait jumps to its end.
class TFakeClock {
public:
    explicit TFakeClock(double framesPerSecond)
        : frame_(std::chrono::duration_cast<TTime::duration>(std::chrono::duration<double>(1.0 / framesPerSecond))) {}

    TLoopClock Clock() {
        return {[this] {
                    ++questions_;
                    now_ += frame_;
                    return now_;
                },
                [this](TTime until) {
                    ++waits_;
                    if (until > now_) now_ = until;
                },
                [this](long long steps, const glm::vec3& player) {
                    frames_.push_back({steps, player.z});
                }};
    }
    double Elapsed() const { return std::chrono::duration<double>(now_ - start_).count(); }
    int Questions() const { return questions_; }
    int Waits() const { return waits_; }

    // A picture of play: the steps taken before it and where it drew the player.
    struct TFrame {
        long long steps = 0;
        double z = 0;
    };
    const std::vector<TFrame>& Frames() const { return frames_; }

private:
    TTime start_{std::chrono::hours(1)};
    TTime now_ = start_;
    TTime::duration frame_;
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
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

    // Plays `steps` steps of the input script at the frame rate; returns the trace.
    std::vector<TTracePoint> Play(TFakeClock& fake, long long steps, const std::string& input = "hold-d.input",
                                  TRunTimings* timings = nullptr) {
        const fs::path trace = dir_ / "trace.jsonl";
        std::vector<std::string> arguments = {
            "krellshot", "--headless",   "--frames", std::to_string(steps), "--input", (dir_ / input).string(),
            "--trace",   trace.string(), "--data",   KRELLSHOT_GAME_DIR};
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const TLoopClock clock = fake.Clock();
        EXPECT_EQ(RunKrellshot(static_cast<int>(arguments.size()), argv.data(), timings, &clock), 0);
        fs::current_path(previous_);
        return ReadTrace(trace);
    }

    fs::path previous_;
    fs::path dir_;
};

TEST_F(PacedLoop, MovementPerSecondOfGameTimeIsTheSameAtEveryFrameRate) {
    constexpr long long kSteps = 150;  // 2.5 s of game time
    double reference = 0;
    for (const double rate : {60.0, 30.0, 144.0, 1000.0}) {
        SCOPED_TRACE(testing::Message() << rate << " frames per second");
        TFakeClock fake(rate);
        const std::vector<TTracePoint> trace = Play(fake, kSteps);
        ASSERT_EQ(static_cast<long long>(trace.size()), kSteps);  // a trace line per step, not per frame
        int otherSteps = 0;
        for (std::size_t i = 1; i < trace.size(); ++i)
            if (std::abs(trace[i].time - trace[i - 1].time - kPlayStep) > 1e-6) ++otherSteps;
        EXPECT_EQ(otherSteps, 0) << "game steps other than " << kPlayStep << " s";
        const double moved = PositionAt(trace, 1.5) - PositionAt(trace, 0.5);
        if (rate == 60.0) {
            reference = moved;
            EXPECT_GT(moved, 100.0) << "holding D hardly moved the player";
        } else {
            EXPECT_NEAR(moved, reference, 0.03 * reference);
        }
        // The timers run on game time: the frame-rate text (a timer of one
        // second) first shows in the first step at one second of game time,
        // however long the frames took.
        const auto shown =
            std::find_if(trace.begin(), trace.end(), [](const TTracePoint& p) { return p.frameRateShown; });
        ASSERT_NE(shown, trace.end()) << "the frame-rate text never showed";
        EXPECT_NEAR(shown->time, 1.0, 1e-6) << "first shown at step " << shown - trace.begin();
        // Game time keeps up with the clock: the steps cover the time the frames took.
        EXPECT_NEAR(trace.back().time, fake.Elapsed(), 2.0 / std::min(rate, 60.0) + kPlayStep);
    }
}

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

TEST_F(PacedLoop, SlowFramesRunSeveralStepsFastLoopsDrawUpToTheCap) {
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
        // sync) draws no more than the cap (each pass here costs a whole
        // millisecond, so a little less) and sleeps between them.
        TFakeClock fast(1000.0);
        Play(fast, kSteps);
        EXPECT_LE(static_cast<double>(fast.Frames().size()), scene::TStepPacer::kMaxFramesPerSecond + 1.0);
        EXPECT_GE(static_cast<double>(fast.Frames().size()), 0.75 * scene::TStepPacer::kMaxFramesPerSecond);
        EXPECT_GT(fast.Waits(), 100);
        EXPECT_LT(fast.Questions(), 1000);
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
