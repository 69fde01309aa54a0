// The game loop driven by a fake clock: steps follow the clock whatever the
// picture rate, pictures come no faster than the display shows them and one
// on every refresh, replays take a step and its picture per frame, and the
// loop sleeps only when it has nothing to do.
#include "scene/core/paced_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using scene::TDisplayPace;
using scene::TLoopCallbacks;
using scene::TLoopClock;
using scene::TPacedLoop;
using TTime = TLoopClock::TTime;

double SecondsOf(TTime::duration d) { return std::chrono::duration<double>(d).count(); }
TTime::duration Duration(double seconds) {
    return std::chrono::duration_cast<TTime::duration>(std::chrono::duration<double>(seconds));
}

// A clock on which every question costs a pass of the loop and a sleep jumps
// to its end; it notes what the loop did at each moment.
class TFakeRun {
public:
    // passSeconds: what one pass of the loop costs. presentSeconds: what
    // presenting a picture costs (a display's refresh, when presenting waits).
    explicit TFakeRun(double passSeconds, double presentSeconds = 0.0)
        : pass_(Duration(passSeconds)), present_(Duration(presentSeconds)) {}

    TLoopClock Clock() {
        return {[this] {
                    now_ += pass_;
                    return now_;
                },
                [this](TTime until) {
                    ++sleeps_;
                    if (until > now_) now_ = until;
                    sleptUntil_ = until;
                }};
    }

    // Steps until `steps` were taken, each noting the time.
    TLoopCallbacks Callbacks(long long steps) {
        return {[this, steps] {
                    stepTimes_.push_back(Seconds());
                    return static_cast<long long>(stepTimes_.size()) < steps;
                },
                [this](float blend) {
                    pictures_.push_back({Seconds(), blend, static_cast<long long>(stepTimes_.size())});
                    now_ += present_;
                },
                [this] {
                    ++frames_;
                    return keepGoing_;
                }};
    }

    double Seconds() const { return SecondsOf(now_ - start_); }

    struct TPicture {
        double time;
        float blend;
        long long stepsBefore;
    };
    std::vector<TPicture> pictures_;
    std::vector<double> stepTimes_;
    int sleeps_ = 0;
    int frames_ = 0;
    bool keepGoing_ = true;
    TTime sleptUntil_{};

private:
    TTime start_{std::chrono::hours(1)};
    TTime now_ = start_;
    TTime::duration pass_;
    TTime::duration present_;
};

struct TRefreshCase {
    double refreshesPerSecond;
    double passSeconds;  // a loop pass: a fast machine, a slower one
};

class PicturesWithoutVerticalSync : public ::testing::TestWithParam<TRefreshCase> {};

// Without vertical sync nothing holds the loop back: it draws at most the
// display's refresh rate, still a new picture on every refresh, and sleeps
// between them.
TEST_P(PicturesWithoutVerticalSync, NoMoreThanTheRefreshRateAndOneOnEveryRefresh) {
    const TRefreshCase& c = GetParam();
    constexpr double kStep = 0.02;
    constexpr long long kSteps = 150;  // three seconds
    TFakeRun run(c.passSeconds);
    TPacedLoop loop(kStep, true, run.Callbacks(kSteps), run.Clock());
    loop.SetDisplay({false, c.refreshesPerSecond});
    loop.Run();
    ASSERT_EQ(run.stepTimes_.size(), static_cast<std::size_t>(kSteps));
    ASSERT_FALSE(run.pictures_.empty());
    const double refresh = 1.0 / c.refreshesPerSecond;
    const double first = run.pictures_.front().time;
    // Each refresh of the display after the first picture gets exactly one.
    std::vector<int> perRefresh(static_cast<std::size_t>((run.Seconds() - first) / refresh), 0);
    for (const auto& picture : run.pictures_) {
        const auto slot = static_cast<std::size_t>((picture.time - first) / refresh + 1e-9);
        if (slot < perRefresh.size()) ++perRefresh[slot];
    }
    int empty = 0, crowded = 0;
    for (const int count : perRefresh) {
        empty += count == 0;
        crowded += count > 1;
    }
    EXPECT_EQ(empty, 0) << "refreshes without a new picture";
    EXPECT_EQ(crowded, 0) << "refreshes with more than one picture";
    // So no second holds more pictures than the display has refreshes.
    for (double second = first; second + 1.0 <= run.Seconds(); second += 1.0) {
        int inSecond = 0;
        for (const auto& picture : run.pictures_) inSecond += picture.time >= second && picture.time < second + 1.0;
        EXPECT_LE(inSecond, static_cast<int>(c.refreshesPerSecond)) << "in the second from " << second;
        EXPECT_GE(inSecond, static_cast<int>(c.refreshesPerSecond) - 1) << "in the second from " << second;
    }
    // Each a new picture: later in time than the one before, so the blend or
    // the steps behind it moved on.
    for (std::size_t i = 1; i < run.pictures_.size(); ++i) {
        const auto& a = run.pictures_[i - 1];
        const auto& b = run.pictures_[i];
        EXPECT_TRUE(b.stepsBefore != a.stepsBefore || b.blend != a.blend) << "picture " << i << " repeats";
    }
    // Between pictures and steps the loop sleeps rather than spinning.
    EXPECT_GT(run.sleeps_, static_cast<int>(run.pictures_.size()) / 2);
    EXPECT_LT(run.frames_, 3 * static_cast<int>(run.pictures_.size() + run.stepTimes_.size()));
}

INSTANTIATE_TEST_SUITE_P(Displays, PicturesWithoutVerticalSync,
                         ::testing::Values(TRefreshCase{60.0, 0.001}, TRefreshCase{60.0, 0.0001},
                                           TRefreshCase{144.0, 0.001}, TRefreshCase{144.0, 0.0001}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.refreshesPerSecond)) + "Hz_" +
                                    std::to_string(static_cast<int>(info.param.passSeconds * 1e6)) + "us";
                         });

// Whatever the picture rate, the steps follow the clock: the same number of
// steps in the same time, and each a fixed step of game time late at most.
TEST(PacedLoop, StepsFollowTheClockAtEveryPictureRate) {
    constexpr double kStep = 0.02;
    constexpr long long kSteps = 100;
    for (const double rate : {30.0, 50.0, 60.0, 144.0, 240.0}) {
        SCOPED_TRACE(testing::Message() << rate << " pictures a second");
        // Presenting waits a refresh: the display paces the loop.
        TFakeRun run(0.0, 1.0 / rate);
        TPacedLoop loop(kStep, true, run.Callbacks(kSteps), run.Clock());
        loop.SetDisplay({true, rate});
        loop.Run();
        ASSERT_EQ(run.stepTimes_.size(), static_cast<std::size_t>(kSteps));
        for (std::size_t i = 0; i < run.stepTimes_.size(); ++i) {
            const double due = run.stepTimes_.front() + static_cast<double>(i) * kStep;
            EXPECT_GE(run.stepTimes_[i], due - 1e-6) << "step " << i << " ran early";
            EXPECT_LE(run.stepTimes_[i], due + 1.0 / rate + 1e-6) << "step " << i << " ran late";
        }
        EXPECT_EQ(run.sleeps_, 0) << "presenting paces the loop: it never sleeps";
        EXPECT_NEAR(static_cast<double>(run.pictures_.size()), rate * (kSteps - 1) * kStep, 2.0);
        EXPECT_EQ(loop.StepsTaken(), kSteps);
        EXPECT_EQ(loop.PicturesDrawn(), static_cast<long long>(run.pictures_.size()));
    }
}

// A picture shows how far real time has gone from the last step towards the next.
TEST(PacedLoop, PicturesBlendByTheTimeSinceTheLastStep) {
    constexpr double kStep = 0.02;
    TFakeRun run(0.0, 0.005);  // a picture every 5 ms
    TPacedLoop loop(kStep, true, run.Callbacks(20), run.Clock());
    loop.SetDisplay({true, 200.0});
    loop.Run();
    ASSERT_GT(run.pictures_.size(), 40u);
    for (const auto& picture : run.pictures_) {
        const double since = picture.time - run.stepTimes_[static_cast<std::size_t>(picture.stepsBefore - 1)];
        EXPECT_NEAR(picture.blend, std::min(1.0, since / kStep), 1e-4) << "at " << picture.time;
    }
}

// A replay or a headless run: each frame one step and its own picture, as
// fast as they come, never waiting on the clock.
TEST(PacedLoop, NotPacedTakesOneStepAndItsPicturePerFrame) {
    TFakeRun run(0.5);  // slow frames catch nothing up
    TPacedLoop loop(0.02, false, run.Callbacks(30), run.Clock());
    loop.Run();
    ASSERT_EQ(run.stepTimes_.size(), 30u);
    ASSERT_EQ(run.pictures_.size(), 30u);
    for (std::size_t i = 0; i < run.pictures_.size(); ++i) {
        EXPECT_EQ(run.pictures_[i].blend, 1.0f);
        EXPECT_EQ(run.pictures_[i].stepsBefore, static_cast<long long>(i + 1));
    }
    EXPECT_EQ(run.sleeps_, 0);
    EXPECT_EQ(run.frames_, 30);
}

// One frame's worth of work per call, as a browser's frame callback does it:
// the steps due and a picture, never a wait.
TEST(PacedLoop, RunFrameDoesOneFramesWorkAndReturns) {
    TFakeRun run(1.0 / 60.0);
    TPacedLoop loop(0.02, true, run.Callbacks(1000), run.Clock());
    loop.SetDisplay({true, 60.0});
    for (int frame = 1; frame <= 120; ++frame) {
        ASSERT_TRUE(loop.RunFrame());
        EXPECT_EQ(run.frames_, frame);
        EXPECT_EQ(static_cast<int>(run.pictures_.size()), frame);
    }
    EXPECT_EQ(run.sleeps_, 0);
    // 120 frames at 60 a second are two seconds: a hundred steps of 0.02 s.
    EXPECT_NEAR(static_cast<double>(run.stepTimes_.size()), 100.0, 1.0);
    run.keepGoing_ = false;
    EXPECT_FALSE(loop.RunFrame());
    EXPECT_TRUE(loop.Ended());
    const std::size_t steps = run.stepTimes_.size();
    EXPECT_FALSE(loop.RunFrame());
    EXPECT_EQ(run.stepTimes_.size(), steps) << "nothing runs after the end";
}

TEST(PacedLoop, AStepThatEndsTheGameEndsTheLoopWithoutAnotherPicture) {
    TFakeRun run(0.05);  // two steps and a half per frame
    TPacedLoop loop(0.02, true, run.Callbacks(7), run.Clock());
    loop.Run();
    EXPECT_EQ(run.stepTimes_.size(), 7u);
    ASSERT_FALSE(run.pictures_.empty());
    EXPECT_LT(run.pictures_.back().stepsBefore, 7);
    EXPECT_TRUE(loop.Ended());
}

TEST(PacedLoop, KeepGoingFalseEndsBeforeAnyStep) {
    TFakeRun run(0.001);
    run.keepGoing_ = false;
    TPacedLoop loop(0.02, true, run.Callbacks(10), run.Clock());
    loop.Run();
    EXPECT_TRUE(run.stepTimes_.empty());
    EXPECT_TRUE(run.pictures_.empty());
}

// A stall is caught up to half a second of game time; the rest is dropped.
TEST(PacedLoop, AStallCatchesUpHalfASecondAndDropsTheRest) {
    for (const double step : {0.02, 1.0 / 60.0, 0.4, 1.0}) {
        SCOPED_TRACE(testing::Message() << step << " s steps");
        TFakeRun run(3.0);  // every frame a three-second stall
        TPacedLoop loop(step, true, run.Callbacks(1000), run.Clock());
        loop.SetDisplay({true, 60.0});
        for (int frame = 0; frame < 3; ++frame) loop.RunFrame();
        const long long bound = std::max(1LL, std::llround(std::floor(TPacedLoop::kMaxCatchUpSeconds / step + 1e-9)));
        // The first frame runs the starting step; each later one the bound.
        EXPECT_EQ(static_cast<long long>(run.stepTimes_.size()), 1 + 2 * bound);
    }
}

// The time a message box stood open is not played when the loop goes on.
TEST(PacedLoop, DiscardedTimeIsNotPlayed) {
    constexpr double kStep = 0.02;
    TFakeRun run(0.001);
    TPacedLoop* self = nullptr;
    bool boxShown = false;
    TLoopCallbacks callbacks = run.Callbacks(60);
    callbacks.Step = [&, step = callbacks.Step] {
        const bool going = step();
        if (run.stepTimes_.size() == 10 && !boxShown) {
            boxShown = true;
            run.Clock().SleepUntil(TTime{std::chrono::hours(1)} + Duration(run.Seconds() + 5.0));  // the box is read
            self->DiscardTime();
        }
        return going;
    };
    TPacedLoop loop(kStep, true, callbacks, run.Clock());
    self = &loop;
    loop.Run();
    ASSERT_EQ(run.stepTimes_.size(), 60u);
    // Step 11 comes a step after the box closed, not in a burst catching up five seconds.
    const double closed = run.stepTimes_[9] + 5.0;
    EXPECT_GE(run.stepTimes_[10], closed + kStep - 0.002);
    EXPECT_NEAR(run.stepTimes_.back() - run.stepTimes_[10], 49 * kStep, 2 * kStep);
}

// The loop sleeps only when it has nothing to do, and then until the next
// step or picture is due: every wake finds work.
TEST(PacedLoop, SleepsOnlyUntilTheNextStepOrPicture) {
    for (const bool presentWaits : {false, true}) {
        SCOPED_TRACE(presentWaits ? "presenting waits" : "presenting does not wait");
        TFakeRun run(0.0002, presentWaits ? 1.0 / 60.0 : 0.0);
        int idleFrames = 0;
        std::size_t seen = 0;
        TLoopCallbacks callbacks = run.Callbacks(100);
        callbacks.KeepGoing = [&, keep = callbacks.KeepGoing] {
            // The frame before this one did nothing twice in a row: a wasted wake.
            const std::size_t now = run.stepTimes_.size() + run.pictures_.size();
            idleFrames = now == seen ? idleFrames + 1 : 0;
            seen = now;
            EXPECT_LT(idleFrames, 2) << "a wake with nothing due";
            return keep();
        };
        TPacedLoop loop(0.02, true, callbacks, run.Clock());
        loop.SetDisplay({presentWaits, 60.0});
        loop.Run();
        EXPECT_EQ(run.stepTimes_.size(), 100u);
        if (presentWaits) {
            EXPECT_EQ(run.sleeps_, 0);
        }
    }
}

TEST(PacedLoop, RejectsWhatCannotRun) {
    TFakeRun run(0.001);
    EXPECT_THROW(TPacedLoop(0.0, true, run.Callbacks(1), run.Clock()), std::invalid_argument);
    EXPECT_THROW(TPacedLoop(-1.0, true, run.Callbacks(1), run.Clock()), std::invalid_argument);
    TLoopCallbacks noPicture = run.Callbacks(1);
    noPicture.Draw = nullptr;
    EXPECT_THROW(TPacedLoop(0.02, true, noPicture, run.Clock()), std::invalid_argument);
    EXPECT_THROW(TPacedLoop(0.02, true, run.Callbacks(1), TLoopClock{}), std::invalid_argument);
}

}  // namespace
