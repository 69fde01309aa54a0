#include "wav_writer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "common/byte_sink.h"

namespace sfxgen {
namespace {

// Every INFO text is NUL-terminated and padded to an even size that its
// header counts, so the LIST chunk's own size is even and a reader that skips
// chunks by their stated size (with no pad byte) lands on "data".
std::vector<std::uint8_t> ListChunk(const std::vector<std::pair<std::string, std::string>>& info) {
    common::ByteSink body;
    body.text("INFO");
    for (const auto& [id, text] : info) {
        if (id.size() != 4) throw std::invalid_argument("INFO ids have four characters: " + id);
        std::string value = text;
        value.push_back('\0');
        if (value.size() % 2) value.push_back('\0');
        body.text(id);
        body.u32(static_cast<std::uint32_t>(value.size()));
        body.text(value);
    }
    common::ByteSink chunk;
    chunk.text("LIST");
    chunk.u32(static_cast<std::uint32_t>(body.size()));
    chunk.raw(body.bytes().data(), body.size());
    return chunk.take();
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, const WavInfo& info) {
    if (info.bitsPerSample != 8 && info.bitsPerSample != 16) throw std::invalid_argument("bits must be 8 or 16");
    if (info.sampleRate < 1000 || info.sampleRate > 192000) throw std::invalid_argument("bad sample rate");
    const int bytesPerSample = info.bitsPerSample / 8;
    common::ByteSink data;
    for (float s : samples) {
        const float v = std::clamp(std::isfinite(s) ? s : 0.0f, -1.0f, 1.0f);
        if (bytesPerSample == 1) {
            data.u8(static_cast<std::uint8_t>(std::lround(128 + v * 127)));
        } else {
            data.i16(static_cast<std::int16_t>(std::lround(v * 32767)));
        }
    }
    const std::vector<std::uint8_t> list = info.info.empty() ? std::vector<std::uint8_t>{} : ListChunk(info.info);
    const bool pad = data.size() % 2 != 0;

    common::ByteSink out;
    out.text("RIFF");
    out.u32(static_cast<std::uint32_t>(4 + 24 + list.size() + 8 + data.size() + (pad ? 1 : 0)));
    out.text("WAVE");
    out.text("fmt ");
    out.u32(16);
    out.u16(1);  // PCM
    out.u16(1);  // mono
    out.u32(info.sampleRate);
    out.u32(info.sampleRate * bytesPerSample);
    out.u16(static_cast<std::uint16_t>(bytesPerSample));
    out.u16(static_cast<std::uint16_t>(info.bitsPerSample));
    out.raw(list.data(), list.size());
    out.text("data");
    out.u32(static_cast<std::uint32_t>(data.size()));
    out.raw(data.bytes().data(), data.size());
    if (pad) out.u8(0);
    return out.take();
}

}  // namespace sfxgen
