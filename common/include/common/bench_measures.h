#pragma once
// Figures the bench programs print besides their wall-clock times: on a
// shared machine the CPU time of every thread and the load say more.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace common {

// CPU time of the whole process so far, all threads (a software GL
// driver's workers included).
inline double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The one- and five-minute load averages, "unknown" where there are none.
inline std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five;
    file >> one >> five;
    return one.empty() ? "unknown" : one + " " + five;
}

// The spread of a run's frame times, in seconds: a hitch of a few frames
// hides in the average but shows in the 99th percentile and the longest.
struct FrameTimeSpread {
    std::size_t frames = 0;
    double median = 0.0;
    double p99 = 0.0;  // 99 % of the frames took at most this long
    double longest = 0.0;
};

inline FrameTimeSpread SpreadOf(std::vector<double> seconds) {
    FrameTimeSpread spread;
    spread.frames = seconds.size();
    if (seconds.empty()) return spread;
    std::sort(seconds.begin(), seconds.end());
    // Nearest rank: the smallest time that at least the given share of frames
    // does not exceed.
    const auto rank = [&](double share) {
        const auto wanted = static_cast<std::size_t>(std::ceil(share * static_cast<double>(seconds.size()) - 1e-9));
        return seconds[std::clamp<std::size_t>(wanted, 1, seconds.size()) - 1];
    };
    spread.median = rank(0.5);
    spread.p99 = rank(0.99);
    spread.longest = seconds.back();
    return spread;
}

// The frame that stands out most from the frames around it: its time over
// the median of the `radius` frames either side. A step that loads or builds
// something stands out by a large factor; drawing a big effect for a second
// raises a run of neighbours together and stays near 1.
struct FrameSpike {
    std::size_t frame = 0;  // index into the run
    double ratio = 0.0;
};

inline FrameSpike LongestSpikeOf(const std::vector<double>& seconds, std::size_t radius = 4) {
    FrameSpike spike;
    std::vector<double> around;
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        around.clear();
        const std::size_t first = i >= radius ? i - radius : 0;
        const std::size_t last = std::min(seconds.size() - 1, i + radius);
        for (std::size_t j = first; j <= last; ++j)
            if (j != i) around.push_back(seconds[j]);
        if (around.empty()) continue;
        std::nth_element(around.begin(), around.begin() + static_cast<std::ptrdiff_t>(around.size() / 2), around.end());
        const double typical = around[around.size() / 2];
        if (typical <= 0.0) continue;
        const double ratio = seconds[i] / typical;
        if (ratio > spike.ratio) spike = {i, ratio};
    }
    return spike;
}

}  // namespace common
