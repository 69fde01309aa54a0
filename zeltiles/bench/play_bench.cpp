// The whole game played headless in this process over the recorded
// playthrough (title, every level, the end): the time of each tick and the
// heap allocations of the game's own code in it (operator new on the game's
// thread), the tick's input and logic apart from its drawing. Start-up and a
// level's loading may allocate; the ticks of play must not (goal: none).
//
// Usage: zeltiles_play_bench [--ticks N]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameMain.h"
#include "common/bench_measures.h"
#include "defs.h"
#include "headless_playthrough.h"
#include "mainengine.h"
#include "tick_events.h"

namespace {

using Clock = std::chrono::steady_clock;

// The playthrough starts a game on tick 420; the first level is loaded then.
constexpr std::uint64_t kSteadyFrom = 500;

struct TickFigures {
    std::int64_t logic = 0;  // allocations in ReadInput and UpdateGame
    std::int64_t frame = 0;  // allocations in RenderFrame
    long ticks = 0;
    long changeTicks = 0;  // ticks that loaded a level or changed the screen
    std::int64_t changeAllocations = 0;
    long allocatingTicks = 0;
    std::vector<std::uint64_t> firstAllocating;
    std::vector<double> seconds;
};

TickFigures Figures;
std::int64_t LogicNow = 0;
Clock::time_point TickStart;
bool Changing = false;  // the tick loads a level or changes the screen

bool Steady() { return TickNumber() >= kSteadyFrom; }

std::int64_t Counted(void (*work)()) { return playtest::AllocationsFromTick(kSteadyFrom, work); }

void CountedReadInput() {
    TickStart = Clock::now();
    LogicNow = Counted(ReadInput);
}

void CountedUpdateGame() {
    const std::uint8_t level = LevelNumber, screen = ScreenState;
    LogicNow += Counted(UpdateGame);
    // A level starts and ends with its music.
    Changing = level != LevelNumber || screen != ScreenState || !CurrentTickEvents().Music.empty();
}

void CountedRenderFrame() {
    const std::int64_t frame = Counted(RenderFrame);
    if (!Steady()) return;
    Figures.seconds.push_back(std::chrono::duration<double>(Clock::now() - TickStart).count());
    if (Changing) {
        // A level change may allocate (it loads the level, starts its music).
        ++Figures.changeTicks;
        Figures.changeAllocations += LogicNow + frame;
        return;
    }
    ++Figures.ticks;
    Figures.logic += LogicNow;
    Figures.frame += frame;
    if (LogicNow || frame) {
        ++Figures.allocatingTicks;
        if (Figures.firstAllocating.size() < 12) Figures.firstAllocating.push_back(TickNumber());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t ticks = 4368;  // the playthrough: title, four levels, the boss, the title again
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--ticks" && i + 1 < argc) {
            ticks = std::strtoull(argv[++i], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: zeltiles_play_bench [--ticks N]\n");
            return 2;
        }
    }
    Figures.seconds.reserve(ticks);
    Figures.firstAllocating.reserve(12);
    int status = 0;
    try {
        playtest::PlayRecordedPlaythrough(ticks, TickHandlers{CountedReadInput, CountedUpdateGame, CountedRenderFrame},
                                          ZELTILES_DIST, ZELTILES_PLAYTHROUGH);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zeltiles_play_bench: %s\n", error.what());
        status = 1;
    }
    if (status != 0 || Figures.ticks == 0) return 1;

    const auto per = [](std::int64_t n) { return static_cast<double>(n) / static_cast<double>(Figures.ticks); };
    std::printf(
        "zeltiles_play_bench: %ld ticks of play from tick %llu, and %ld ticks that changed the level or "
        "the screen (%lld allocations in them, not counted below)\n",
        Figures.ticks, static_cast<unsigned long long>(kSteadyFrom), Figures.changeTicks,
        static_cast<long long>(Figures.changeAllocations));
    std::printf("heap allocations: %.2f per tick in input and logic, %.2f per frame drawn (%lld and %lld; goal 0)\n",
                per(Figures.logic), per(Figures.frame), static_cast<long long>(Figures.logic),
                static_cast<long long>(Figures.frame));
    std::string first;
    for (std::uint64_t tick : Figures.firstAllocating) first += " " + std::to_string(tick);
    std::printf("  %ld ticks allocated%s%s\n", Figures.allocatingTicks, Figures.allocatingTicks ? ", first at" : "",
                first.c_str());
    const common::FrameTimeSpread spread = common::SpreadOf(Figures.seconds);
    std::printf("tick time (headless, no pacing): median %.1f us, 99th percentile %.1f us, longest %.1f us\n",
                spread.median * 1e6, spread.p99 * 1e6, spread.longest * 1e6);
    return 0;
}
