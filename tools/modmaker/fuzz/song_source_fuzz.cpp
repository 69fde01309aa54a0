// Any song text either becomes a module or is rejected with a common::SourceError,
// from the song reader or the writer.
#include <cstdint>
#include <string>

#include "song_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        (void)modmaker::EncodeMod(modmaker::ParseSong(std::string(reinterpret_cast<const char*>(data), size), "fuzz"));
    } catch (const common::SourceError&) {
    }
    return 0;
}
