/*
 * Converts floating-point numbers to and from text whether or not the standard library has
 * from_chars and to_chars for them. Where __cpp_lib_to_chars is defined, FloatToChars and
 * FloatFromChars pass straight to the library; elsewhere they go to the versions built on strtod
 * and snprintf, which are compiled in both cases. Those return a pointer and an error code as the
 * library does, so callers are written the same way for both.
 */
#include "common/float_chars.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace common {

namespace {

// Keeps out what strtod would take and from_chars refuses, a leading blank or plus sign; i and n
// let inf and nan through.
bool StartsNumber(char c) { return (c >= '0' && c <= '9') || c == '.' || c == 'i' || c == 'I' || c == 'n' || c == 'N'; }

template <typename Number, typename Convert>
std::from_chars_result ByStrtod(const char* first, const char* last, Number& value, Convert convert) {
    const char* digits = first;
    if (digits != last && *digits == '-') ++digits;
    if (digits == last || !StartsNumber(*digits)) return {first, std::errc::invalid_argument};
    std::string text(first, last);  // strtod needs the end marked
    // from_chars reads "0x1p3" as 0 followed by other text: so does this.
    const std::size_t zero = static_cast<std::size_t>(digits - first);
    // "-0x1p3" is cut to "-0", so the value is minus zero and the returned pointer stands at the
    // x.
    if (text.size() > zero + 1 && text[zero] == '0' && (text[zero + 1] == 'x' || text[zero + 1] == 'X'))
        text.resize(zero + 1);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an older ERANGE would be
    // mistaken for this call's.
    errno = 0;
    const Number read = convert(text.c_str(), &end);
    const auto used = end - text.c_str();
    if (used == 0) return {first, std::errc::invalid_argument};
    if (errno == ERANGE) return {first + used, std::errc::result_out_of_range};
    value = read;
    return {first + used, std::errc()};
}

}  // namespace

std::from_chars_result FloatFromCharsByStrtod(const char* first, const char* last, double& value) {
    return ByStrtod(first, last, value, [](const char* text, char** end) { return std::strtod(text, end); });
}

std::from_chars_result FloatFromCharsByStrtod(const char* first, const char* last, float& value) {
    return ByStrtod(first, last, value, [](const char* text, char** end) { return std::strtof(text, end); });
}

std::to_chars_result FloatToCharsByPrintf(char* first, char* last, float value) {
    char text[32];
    int length = 0;
    // Takes the fewest digits that read back as the same float: 0.1f is done after one. Nine are
    // enough for every finite float; NaN equals nothing and runs through all nine.
    for (int digits = 1; digits <= 9; ++digits) {
        length = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    if (length <= 0 || length > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<std::size_t>(length));
    return {first + length, std::errc()};
}

#if defined(__cpp_lib_to_chars)
std::to_chars_result FloatToChars(char* first, char* last, float value) { return std::to_chars(first, last, value); }

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}

std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
#else
std::to_chars_result FloatToChars(char* first, char* last, float value) {
    return FloatToCharsByPrintf(first, last, value);
}

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
    return FloatFromCharsByStrtod(first, last, value);
}

std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return FloatFromCharsByStrtod(first, last, value);
}
#endif

}  // namespace common
