/*
 * Cuts text into lines as views into the caller's buffer, which must outlive them. "a\nb\n" gives
 * "a" and "b", with no empty line at the end.
 */
#include "text_util.h"

namespace scene::formats {
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            if (start < text.size()) lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace scene::formats
