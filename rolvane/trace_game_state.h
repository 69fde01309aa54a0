#pragma once
// One JSON line with the game state after a cadencer step.
#include <cstdint>
#include <string>
#include <vector>

#include "fMain.h"

namespace rolvane {

// loop: the program loop that ran the step (a loop may run several steps).
std::string TraceGameState(TForm1& form, std::int64_t step, std::int64_t loop, double time,
                           const std::vector<std::string>& messages);

}  // namespace rolvane
