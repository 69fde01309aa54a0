#pragma once
// A quick look at a tracker module before it is handed to the mixer, so that
// a file that is not a 4-channel module is refused with a clear reason
// instead of being guessed at.
#include <cstdint>
#include <span>
#include <string>

namespace tfmxplay {

// Empty when the bytes hold a playable 4-channel module, else the reason.
std::string CheckFourChannelModule(std::span<const std::uint8_t> bytes);

}  // namespace tfmxplay
