#pragma once
// std::from_chars for float and double where the standard library has it,
// and the same reading done with the C library's strtod/strtof where it has
// not (LLVM's libc++ before version 17, which Emscripten's is): no blanks,
// no '+', no hexadecimal, "inf" and "nan" taken, the value left as it was on
// an error. The C library reads in the "C" locale, which the games never
// change.
#include <charconv>

namespace common {

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);

// The strtod form itself, used by FloatFromChars where std::from_chars has
// no floating point; tests hold it to std::from_chars where both exist.
std::from_chars_result FloatFromCharsByStrtod(const char* first, const char* last, double& value);
std::from_chars_result FloatFromCharsByStrtod(const char* first, const char* last, float& value);

// The shortest text that reads back as the same float, as std::to_chars
// writes it where the standard library has it, else found with printf's
// "%.Ng" (the fewest digits that read back the same).
std::to_chars_result FloatToChars(char* first, char* last, float value);
std::to_chars_result FloatToCharsByPrintf(char* first, char* last, float value);

}  // namespace common
