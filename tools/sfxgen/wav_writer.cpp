#include "wav_writer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sfxgen {
namespace {

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& out, const std::string& tag) { out.insert(out.end(), tag.begin(), tag.end()); }

// Every INFO text is NUL-terminated and padded to an even size that its
// header counts, so the LIST chunk's own size is even and a reader that skips
// chunks by their stated size (with no pad byte) lands on "data".
std::vector<std::uint8_t> ListChunk(const std::vector<std::pair<std::string, std::string>>& info) {
    std::vector<std::uint8_t> body;
    PutTag(body, "INFO");
    for (const auto& [id, text] : info) {
        if (id.size() != 4) throw std::invalid_argument("INFO ids have four characters: " + id);
        std::string value = text;
        value.push_back('\0');
        if (value.size() % 2) value.push_back('\0');
        PutTag(body, id);
        PutU32(body, static_cast<std::uint32_t>(value.size()));
        PutTag(body, value);
    }
    std::vector<std::uint8_t> chunk;
    PutTag(chunk, "LIST");
    PutU32(chunk, static_cast<std::uint32_t>(body.size()));
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, const WavInfo& info) {
    if (info.bitsPerSample != 8 && info.bitsPerSample != 16) throw std::invalid_argument("bits must be 8 or 16");
    if (info.sampleRate < 1000 || info.sampleRate > 192000) throw std::invalid_argument("bad sample rate");
    const int bytesPerSample = info.bitsPerSample / 8;
    std::vector<std::uint8_t> data;
    for (float s : samples) {
        const float v = std::clamp(std::isfinite(s) ? s : 0.0f, -1.0f, 1.0f);
        if (bytesPerSample == 1) {
            data.push_back(static_cast<std::uint8_t>(std::lround(128 + v * 127)));
        } else {
            PutU16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))));
        }
    }
    const std::vector<std::uint8_t> list = info.info.empty() ? std::vector<std::uint8_t>{} : ListChunk(info.info);
    const bool pad = data.size() % 2 != 0;

    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    PutU32(out, static_cast<std::uint32_t>(4 + 24 + list.size() + 8 + data.size() + (pad ? 1 : 0)));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, info.sampleRate);
    PutU32(out, info.sampleRate * bytesPerSample);
    PutU16(out, bytesPerSample);
    PutU16(out, info.bitsPerSample);
    out.insert(out.end(), list.begin(), list.end());
    PutTag(out, "data");
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (pad) out.push_back(0);
    return out;
}

}  // namespace sfxgen
