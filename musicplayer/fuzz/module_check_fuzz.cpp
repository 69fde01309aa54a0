// The module check reads only inside the bytes it is given.
#include <cstdint>
#include <span>

#include "module_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)tfmxplay::CheckFourChannelModule(std::span<const std::uint8_t>(data, size));
    return 0;
}
