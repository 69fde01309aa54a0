#pragma once
// Figures the bench programs print besides their wall-clock times: on a
// shared machine the CPU time of every thread and the load say more.
#include <ctime>
#include <fstream>
#include <string>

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

}  // namespace common
