#pragma once
// Writes what a run asked to keep: one JSON line per tick in the trace file,
// and a PNG of the presented picture after the listed ticks.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "common/json_writer.h"
#include "run_options.h"

class RunRecorder {
public:
    // False with a message when the trace file or screenshot folder cannot
    // be made.
    bool Open(const RunOptions& options, std::string& error);
    void AfterTick(std::uint64_t tick);

    // The trace line of the tick that just ran.
    static std::string TraceLine(std::uint64_t tick);

private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileCloser> trace_;
    std::set<std::uint64_t> screenshotTicks_;
    std::string screenshotDir_;
};
