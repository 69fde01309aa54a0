#pragma once
// One JSON line with the game state after a cadencer step.
#include <cstdint>
#include <string>
#include <vector>

#include "fMain.h"

namespace rolvane {

std::string TraceGameState(TForm1& form, std::int64_t step, double time, const std::vector<std::string>& messages);

}  // namespace rolvane
