#include "scene/core/step_pacer.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using scene::TStepPacer;
using Clock = TStepPacer::TClock;

Clock::time_point At(double seconds) {
    return Clock::time_point{} + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Total steps over one second of real time, drawn at a given frame rate.
TEST(StepPacer, SameStepsPerSecondAtAnyFrameRate) {
    for (const double framesPerSecond : {30.0, 59.94, 60.0, 144.0, 250.0, 1000.0, 4000.0}) {
        TStepPacer pacer(0.02, 25);
        int steps = pacer.StepsDue(At(0.0)) - 1;  // the first call is the start
        const int frames = static_cast<int>(framesPerSecond);
        for (int frame = 1; frame <= frames; ++frame) steps += pacer.StepsDue(At(frame / framesPerSecond));
        // One second at 0.02 s is 50 steps; a frame rate that does not divide
        // it evenly may leave the last step for the next frame.
        EXPECT_GE(steps, 49) << framesPerSecond;
        EXPECT_LE(steps, 50) << framesPerSecond;
    }
}

TEST(StepPacer, FirstCallRunsTheStartingStepAtOnce) {
    TStepPacer pacer(0.02, 25);
    EXPECT_EQ(pacer.StepsDue(At(5.0)), 1);
    EXPECT_EQ(pacer.StepsDue(At(5.001)), 0);
    EXPECT_EQ(pacer.StepsDue(At(5.05)), 2);  // 0.05 s since the start: two steps, 0.01 s carried
    EXPECT_EQ(pacer.StepsDue(At(5.059)), 0);
    EXPECT_EQ(pacer.StepsDue(At(5.06)), 1);
}

TEST(StepPacer, LongStallRunsTheBoundAndDropsTheRest) {
    TStepPacer pacer(0.02, 5);
    pacer.StepsDue(At(0.0));
    EXPECT_EQ(pacer.StepsDue(At(3.0)), 5);
    EXPECT_EQ(pacer.StepsDue(At(3.01)), 0);  // nothing of the stall is still owed
    EXPECT_EQ(pacer.StepsDue(At(3.02)), 1);
}

TEST(StepPacer, DiscardedTimeIsNotPlayed) {
    TStepPacer pacer(0.02, 25);
    pacer.StepsDue(At(0.0));
    EXPECT_EQ(pacer.StepsDue(At(0.015)), 0);
    pacer.Discard(At(2.0));  // e.g. a message box open from 0.015 s to 2 s
    EXPECT_EQ(pacer.StepsDue(At(2.01)), 0);
    EXPECT_EQ(pacer.StepsDue(At(2.02)), 1);
}

TEST(StepPacer, TimeUntilTheNextStep) {
    TStepPacer pacer(0.02, 25);
    EXPECT_EQ(pacer.UntilNextStep(At(0.0)), Clock::duration::zero());
    pacer.StepsDue(At(1.0));
    EXPECT_NEAR(std::chrono::duration<double>(pacer.UntilNextStep(At(1.005))).count(), 0.015, 1e-6);
    EXPECT_EQ(pacer.UntilNextStep(At(1.03)), Clock::duration::zero());
}

TEST(StepPacer, BlendIsHowFarRealTimeWentTowardsTheNextStep) {
    TStepPacer pacer(0.02, 25);
    EXPECT_EQ(pacer.Blend(At(0.0)), 1.0f);  // nothing stepped yet: the state as it is
    pacer.StepsDue(At(1.0));
    EXPECT_NEAR(pacer.Blend(At(1.0)), 0.0f, 1e-6f);
    EXPECT_NEAR(pacer.Blend(At(1.005)), 0.25f, 1e-4f);
    pacer.StepsDue(At(1.035));  // one step, 0.015 s carried
    EXPECT_NEAR(pacer.Blend(At(1.035)), 0.75f, 1e-4f);
    EXPECT_EQ(pacer.Blend(At(1.5)), 1.0f);  // a late frame shows the last step's state
}

TEST(StepPacer, RejectsStepsThatCannotPace) {
    EXPECT_THROW(TStepPacer(0.0, 25), std::invalid_argument);
    EXPECT_THROW(TStepPacer(-0.02, 25), std::invalid_argument);
    EXPECT_THROW(TStepPacer(0.02, 0), std::invalid_argument);
}

}  // namespace
