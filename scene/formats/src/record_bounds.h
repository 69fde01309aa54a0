#pragma once
// Checks that a block of fixed-size records lies inside the bytes present,
// without overflow for any count a 32-bit field can hold.
#include <cstdint>

namespace scene::formats {

inline bool RecordsFit(std::int64_t offset, std::int64_t count, std::uint64_t recordSize, std::uint64_t available) {
    if (offset < 0 || count < 0) return false;
    const auto start = static_cast<std::uint64_t>(offset);
    if (start > available) return false;
    const std::uint64_t room = available - start;
    if (recordSize == 0) return true;
    return static_cast<std::uint64_t>(count) <= room / recordSize;
}

}  // namespace scene::formats
