#include "common/bench_measures.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(FrameTimeSpread, MedianPercentileAndLongestByNearestRank) {
    std::vector<double> seconds(100, 0.010);
    seconds[40] = 0.050;
    seconds[70] = 0.020;
    const FrameTimeSpread spread = SpreadOf(seconds);
    EXPECT_EQ(spread.frames, 100u);
    EXPECT_DOUBLE_EQ(spread.median, 0.010);
    EXPECT_DOUBLE_EQ(spread.p99, 0.020);  // the 99th of 100 sorted frames
    EXPECT_DOUBLE_EQ(spread.longest, 0.050);
    EXPECT_EQ(SpreadOf({}).frames, 0u);
}

// A one-step hitch stands out; a second of heavier drawing does not.
TEST(FrameSpike, OneSlowStepStandsOutWhereASlowStretchDoesNot) {
    struct Case {
        const char* name;
        std::vector<double> seconds;
        std::size_t frame;
        double ratio;
    };
    std::vector<double> stretch(40, 0.010);
    for (std::size_t i = 10; i < 30; ++i) stretch[i] = 0.025;
    std::vector<double> hitch(40, 0.010);
    hitch[20] = 0.080;
    std::vector<double> atStart(10, 0.010);
    atStart[0] = 0.030;
    const Case cases[] = {
        {"hitch", hitch, 20, 8.0},
        {"stretch", stretch, 0, 1.0},  // nothing stands out more than an even frame
        {"at start", atStart, 0, 3.0},
        {"flat", std::vector<double>(12, 0.010), 0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameSpike spike = LongestSpikeOf(c.seconds);
        EXPECT_EQ(spike.frame, c.frame);
        EXPECT_DOUBLE_EQ(spike.ratio, c.ratio);
    }
    EXPECT_DOUBLE_EQ(LongestSpikeOf({0.5}).ratio, 0.0);  // no neighbours
}

}  // namespace
}  // namespace common
