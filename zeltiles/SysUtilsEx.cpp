/*
 * Formats numbers as decimal text and upper-cases ASCII letters only, whatever the locale.
 */
#include "SysUtilsEx.h"

std::string NumberToText(std::int64_t value) { return std::to_string(value); }

std::string UpperText(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}
