// Any song text either becomes a module or is rejected with a SongError or
// an invalid_argument from the writer.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "song_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        (void)modmaker::EncodeMod(modmaker::ParseSong(std::string(reinterpret_cast<const char*>(data), size), "fuzz"));
    } catch (const modmaker::SongError&) {
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
