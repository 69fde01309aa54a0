#pragma once
// Text helpers for the status bar and the screens.
#include <cstdint>
#include <string>
#include <string_view>

// Decimal text without leading zeros; a minus sign for negative values.
std::string NumberToText(std::int64_t value);

// A copy with the bytes a..z turned into A..Z; every other byte unchanged.
std::string UpperText(std::string_view text);
