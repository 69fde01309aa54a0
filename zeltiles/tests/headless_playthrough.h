#pragma once
// The recorded playthrough played headless in this process (seed 5, its
// keys, no sound device), each tick's input, logic and drawing through the
// handlers given. The allocation test and the play bench run it under the
// allocation counter.
#include <cstdint>
#include <string>

#include "GameMain.h"

namespace playtest {

// ticks ticks of the playthrough from the game in distDir; the platform and
// the game's shared state are released afterwards, also when GameMain
// throws (what it throws comes through, as does the platform's failure to
// start).
void PlayRecordedPlaythrough(std::uint64_t ticks, const TickHandlers& handlers, const std::string& distDir,
                             const std::string& keysFile);

// Runs work: counted from tick `from` on (the allocations it made), only run
// before, so that ALLOCATION_COUNT_BACKTRACE=1 shows just the allocations
// of steady play.
std::int64_t AllocationsFromTick(std::uint64_t from, void (*work)());

}  // namespace playtest
