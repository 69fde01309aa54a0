/*
 * Judges a tracker module by its header and its size alone, and returns the first reason to refuse
 * it or an empty string.
 */
#include "module_check.h"

#include <algorithm>

#include "common/byte_reader.h"

namespace tfmxplay {

std::string CheckFourChannelModule(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kTagOffset = 1080;
    constexpr std::size_t kPatternBytes = 64 * 4 * 4;
    common::ByteReader in(bytes);
    if (!in.seek(kTagOffset) || !in.has(4)) return "too short for a module header";
    const std::string tag = in.fixedString(4);
    if (tag != "M.K." && tag != "M!K!" && tag != "FLT4" && tag != "4CHN") return "no 4-channel module tag";
    in.seek(20 + 31 * 30);
    const int songLength = in.u8();
    in.skip(1);
    if (songLength < 1 || songLength > 128) return "song length outside 1..128";
    int patterns = 0;
    // All 128 order entries count, even those past the song length. A highest entry of 1 means two
    // patterns, so at least 1084 + 2 * 1024 = 3132 bytes.
    for (int i = 0; i < 128; ++i) patterns = std::max(patterns, in.u8() + 1);
    if (tag == "M.K." && patterns > 64) return "pattern number above 63";
    if (!in.ok() || bytes.size() < kTagOffset + 4 + static_cast<std::size_t>(patterns) * kPatternBytes)
        return "patterns cut short";
    return "";
}

}  // namespace tfmxplay
