#pragma once
// Small text helpers shared by the readers.
#include <string>
#include <string_view>
#include <vector>

namespace scene::formats {

std::string_view TrimSpaces(std::string_view text);
// Splits at runs of whitespace: space, tab, CR, LF, VT and FF.
std::vector<std::string_view> SplitWords(std::string_view text);
// Splits at '\n'; a trailing '\r' stays on the line for TrimSpaces to remove.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace scene::formats
