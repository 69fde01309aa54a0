/*
 * Feeds arbitrary bytes to ParseInputScript as a script; a std::runtime_error is an accepted
 * refusal, other exceptions escape.
 */
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        rolvane::ParseInputScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
