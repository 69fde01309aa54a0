#pragma once
// Small text helpers shared by the readers (trimming and words:
// common/line_words.h).
#include <string_view>
#include <vector>

namespace scene::formats {

// Splits at '\n'; a trailing '\r' stays on the line for common::Trim to remove.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace scene::formats
