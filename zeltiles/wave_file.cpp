/*
 * Takes a WAV file apart in memory: checks the tags, reads the format at fixed offsets, then walks
 * the chunks until "data". The result's Samples is a span that owns nothing, so the bytes passed
 * in must outlive it. Bytes without the RIFF and WAVE tags give an empty result, while a file that
 * is cut short ends in the fatal read error.
 */
#include "wave_file.h"

#include <cstring>

#include "common/byte_reader.h"
#include "fatal_error.h"

namespace {

constexpr std::size_t WaveHeaderSize = 44;

// Bytes outside printable ASCII become '?', which keeps a damaged tag readable in the error
// message.
std::string TagText(const std::uint8_t* tag) {
    std::string text;
    for (int i = 0; i < 4; ++i) text += (tag[i] >= 32 && tag[i] < 127) ? char(tag[i]) : '?';
    return text;
}

}  // namespace

TWaveContents ReadWaveContents(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    TWaveContents contents;
    if (bytes.size() < WaveHeaderSize)
        RaiseFatalReadError(fileName, IoErrorReadPastEnd,
                            "the header ends after " + std::to_string(bytes.size()) + " of 44 bytes");
    if (std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) return contents;
    contents.IsRiffWave = true;

    common::ByteReader reader(bytes);
    // The format fields fill bytes 20 to 35, the first chunk's name 36 to 39 and its size 40 to
    // 43. The size check above covers all these reads, so none is tested by itself.
    reader.seek(20);
    platform::WaveFormat& format = contents.Format;
    format.formatTag = reader.u16le();
    format.channels = reader.u16le();
    format.samplesPerSec = reader.u32le();
    reader.skip(6);  // byte rate and block alignment are computed anew
    format.bitsPerSample = reader.u16le();
    std::uint8_t chunkName[4];
    reader.bytes(chunkName, 4);
    std::uint32_t chunkSize = reader.u32le();

    // Chunks before "data" are skipped by their stated size, no pad byte.
    while (std::memcmp(chunkName, "data", 4) != 0) {
        if (!reader.skip(chunkSize))
            RaiseFatalReadError(fileName, IoErrorReadPastEnd,
                                "chunk \"" + TagText(chunkName) + "\" of " + std::to_string(chunkSize) +
                                    " bytes runs past the end of the file");
        reader.bytes(chunkName, 4);
        chunkSize = reader.u32le();
        if (!reader.ok()) RaiseFatalReadError(fileName, IoErrorReadPastEnd, "the file ends inside a chunk header");
    }

    // 16 bits and 2 channels give 16 / 8 * 2 = 4 bytes a block, at 44100 samples a second 176400
    // bytes a second.
    format.blockAlign = static_cast<std::uint16_t>(format.bitsPerSample / 8 * format.channels);
    format.avgBytesPerSec = std::uint32_t(format.blockAlign) * format.samplesPerSec;
    contents.DataSize = chunkSize;
    if (!platform::CanCreateSoundBuffer(format, chunkSize)) return contents;
    contents.Samples = reader.view(chunkSize);
    if (!reader.ok())
        RaiseFatalReadError(fileName, IoErrorReadPastEnd,
                            "the data chunk promises " + std::to_string(chunkSize) + " bytes but " +
                                std::to_string(bytes.size() - reader.position()) + " are left");
    return contents;
}
