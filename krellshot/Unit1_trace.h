#pragma once
// One JSON line of game state per cadencer step.
#include <string>

#include "Unit1.h"

namespace krellshot {

std::string TraceLine(TDataModule1& game, long long step, double time);

}  // namespace krellshot
