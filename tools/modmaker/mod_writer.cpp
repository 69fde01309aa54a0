/*
 * Turns a Module into the bytes of a four-channel tracker file and supplies the period table
 * behind note names. EncodeMod first checks the counts and the order list, then appends the fields
 * strictly in file order: title, 31 sample records, order table, tag, patterns, sample data.
 * Nothing is patched afterwards, so the order of the writes is the layout. Sample and cell limits
 * are checked just before their bytes are written, and a throw discards the partial buffer.
 */
#include "mod_writer.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "common/byte_sink.h"

namespace modmaker {
namespace {

// Text in a fixed field, padded with NULs; a text that fills the field has
// no NUL (the format's names need none).
void PutText(common::ByteSink& out, std::string_view text, std::size_t width) {
    // Longer text is cut to the width, so the field has the same size whatever the input and later
    // offsets hold.
    const std::size_t used = std::min(text.size(), width);
    out.text(text.substr(0, used));
    out.fill(width - used, 0);
}

// Periods for C to B of octave 2. A smaller period is a higher pitch, so an octave down doubles
// the value and an octave up halves it.
constexpr std::array<std::uint16_t, 12> kMiddleOctave = {428, 404, 381, 360, 340, 320, 302, 285, 269, 254, 240, 226};

}  // namespace

std::uint16_t NotePeriod(int octave, int semitone) {
    if (octave < 1 || octave > 3 || semitone < 0 || semitone > 11) throw std::invalid_argument("note outside C-1..B-3");
    const int period = kMiddleOctave[semitone];
    if (octave == 1) return static_cast<std::uint16_t>(period * 2);
    // Adding 1 rounds odd halves up: D is 381, giving 382 / 2 = 191, while E is 340 and gives 170.
    if (octave == 3) return static_cast<std::uint16_t>((period + 1) / 2);
    return static_cast<std::uint16_t>(period);
}

std::vector<std::uint8_t> EncodeMod(const Module& module) {
    if (module.samples.size() > kMaxSamples) throw common::SourceError("more than 31 samples");
    if (module.order.empty() || module.order.size() > 128)
        throw common::SourceError("order list needs 1 to 128 entries");
    if (module.patterns.empty() || module.patterns.size() > 64) throw common::SourceError("1 to 64 patterns");
    // Order entries are indexes into patterns, so with two patterns only 0 and 1 pass.
    for (std::uint8_t p : module.order)
        if (p >= module.patterns.size()) throw common::SourceError("order names a missing pattern");

    common::ByteSink out;
    PutText(out, module.title, 20);
    // The table has 31 records whatever the number of samples; unused slots are written from a
    // default Sample with its length set to 0.
    for (int i = 0; i < kMaxSamples; ++i) {
        Sample empty;
        const Sample& s = i < static_cast<int>(module.samples.size()) ? module.samples[i] : empty;
        // Lengths are stored as 16-bit word counts, so 65535 words, or 131070 bytes, is the
        // largest that fits.
        if (s.data.size() % 2 || s.data.size() > 131070)
            throw common::SourceError("sample '" + s.name + "' length must be even and below 128 KiB");
        if (s.volume > 64) throw common::SourceError("sample volume above 64");
        if (s.loopLength && (s.loopStart % 2 || s.loopLength % 2 || s.loopStart + s.loopLength > s.data.size()))
            throw common::SourceError("sample '" + s.name + "' loop outside its data");
        PutText(out, s.name, 22);
        out.u16be(static_cast<std::uint16_t>(s.data.size() / 2));
        out.u8(0);  // finetune
        out.u8(s.volume);
        out.u16be(static_cast<std::uint16_t>(s.loopLength ? s.loopStart / 2 : 0));
        // Without a loop the record holds start 0 and length 1 word, which is how the format marks
        // a one-shot sample.
        out.u16be(static_cast<std::uint16_t>(s.loopLength ? s.loopLength / 2 : 1));
    }
    out.u8(static_cast<std::uint8_t>(module.order.size()));
    out.u8(127);
    // The table always takes 128 bytes; the count written before it tells how many entries are
    // played.
    for (std::size_t i = 0; i < 128; ++i) out.u8(i < module.order.size() ? module.order[i] : 0);
    PutText(out, "M.K.", 4);
    for (const Pattern& pattern : module.patterns)
        for (const auto& row : pattern)
            for (const Cell& c : row) {
                if (c.period > 0xFFF || c.sample > kMaxSamples || c.effect > 15)
                    throw common::SourceError("pattern cell out of range");
                // The sample number is split over two bytes around the 12-bit period. Sample 17
                // (0x11) with period 428 (0x1AC) and effect C gives 0x11, 0xAC, 0x1C, then the
                // parameter.
                out.u8(static_cast<std::uint8_t>((c.sample & 0xF0) | (c.period >> 8)));
                out.u8(static_cast<std::uint8_t>(c.period & 0xFF));
                out.u8(static_cast<std::uint8_t>(((c.sample & 0x0F) << 4) | c.effect));
                out.u8(c.param);
            }
    // The data carries no markers, so it must follow the order and lengths of the sample records.
    for (const Sample& s : module.samples) out.raw(s.data.data(), s.data.size());
    return out.take();
}

}  // namespace modmaker
