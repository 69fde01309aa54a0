// Steady play allocates nothing: the start of the scripted course (running
// back to the start wall and forward, jumping, the camera and the shadows
// following, a bot coming into view; then two shots, their smoke, two
// explosions and a bot dying) played headless with every operator new of the
// game's thread counted, the steps and the drawn frames apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Unit1_run.h"
#include "common/allocation_count.h"

namespace krellshot {
namespace {

TEST(SteadyPlay, StepsAndFramesAllocateNothing) {
    // Two seconds to start up, then ten of running and jumping; the first
    // shot leaves at 12.2 s, the second at 16.8 s.
    constexpr long long kWarmUp = 120, kSteps = 1100;
    std::vector<std::string> arguments = {"krellshot", "--headless",           "--fixed-step", "0.016666666666666666",
                                          "--frames",  std::to_string(kSteps), "--input",      KRELLSHOT_COURSE,
                                          "--data",    KRELLSHOT_GAME_DIR};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    TRunTimings timings;
    timings.allocationsIn = &common::CountAllocationsIn;
    timings.steadyFrom = kWarmUp;
    ASSERT_EQ(RunKrellshot(static_cast<int>(arguments.size()), argv.data(), &timings), 0);
    EXPECT_EQ(timings.steadySteps, kSteps - kWarmUp);
    EXPECT_EQ(timings.steadyFrames, kSteps - kWarmUp);
    EXPECT_EQ(timings.stepAllocations, 0);
    EXPECT_EQ(timings.frameAllocations, 0);
    // ALLOCATION_COUNT_BACKTRACE=1 prints where each counted allocation was made.
    EXPECT_EQ(timings.firstAllocatingStep, -1) << "the first step that allocated";
}

}  // namespace
}  // namespace krellshot
