#pragma once
// The rectangle of the Windows API: right and bottom are exclusive.
#include <algorithm>
#include <cstdint>

struct TRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

inline bool RectIsEmpty(const TRect& r) { return r.left >= r.right || r.top >= r.bottom; }

// Two rectangles meet when they share at least one pixel: edges that only
// touch do not meet, and an empty rectangle meets nothing. Every touch and
// hit test of the game uses this rule.
inline bool RectsMeet(const TRect& a, const TRect& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// IntersectRect: the common part, or an all-zero rectangle (and false) when
// the two do not meet.
inline bool IntersectRect(TRect& out, const TRect& a, const TRect& b) {
    if (!RectsMeet(a, b)) {
        out = TRect{};
        return false;
    }
    out = TRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    return true;
}
