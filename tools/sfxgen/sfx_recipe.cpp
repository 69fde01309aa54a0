#include "sfx_recipe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <sstream>

#include "common/line_words.h"

namespace sfxgen {
namespace {

constexpr double kMaxSeconds = 10;

// The line being read, for complaints.
struct Where {
    const std::string& source;
    int line = 0;
    [[noreturn]] void fail(const std::string& message) const { throw common::SourceError(source, line, message); }
};

double Number(const std::string& word, const Where& where) {
    const auto value = common::ParseNumber<double>(word);
    if (!value || !std::isfinite(*value)) where.fail("bad number '" + word + "'");
    return *value;
}

Wave ParseWave(const std::string& word, const Where& where) {
    if (word == "sine") return Wave::Sine;
    if (word == "square") return Wave::Square;
    if (word == "saw") return Wave::Saw;
    if (word == "triangle") return Wave::Triangle;
    if (word == "noise") return Wave::Noise;
    where.fail("unknown wave '" + word + "'");
}

void SetVoiceOption(Voice& v, const std::string& key, const std::string& value, const Where& where) {
    auto num = [&] { return Number(value, where); };
    if (key == "start")
        v.start = num();
    else if (key == "len")
        v.length = num();
    else if (key == "vol")
        v.volume = num();
    else if (key == "attack")
        v.attack = num();
    else if (key == "release")
        v.release = num();
    else if (key == "decay")
        v.decay = num();
    else if (key == "duty")
        v.duty = num();
    else if (key == "lowpass")
        v.lowpass = num();
    else if (key == "seed")
        v.seed = static_cast<unsigned>(num());
    else if (key == "curve") {
        if (value != "exp" && value != "lin") where.fail("curve is exp or lin");
        v.expSweep = value == "exp";
    } else if (key == "vibrato") {  // vibrato=HZ:DEPTH
        const auto colon = value.find(':');
        if (colon == std::string::npos) where.fail("vibrato=HZ:DEPTH");
        v.vibratoHz = Number(value.substr(0, colon), where);
        v.vibratoDepth = Number(value.substr(colon + 1), where);
    } else if (key == "arp") {  // arp=0:4:7
        std::istringstream in(value);
        std::string part;
        while (std::getline(in, part, ':')) v.arpeggio.push_back(static_cast<int>(Number(part, where)));
        if (v.arpeggio.empty() || v.arpeggio.size() > 16) where.fail("arp needs 1 to 16 steps");
    } else if (key == "arprate")
        v.arpeggioHz = num();
    else
        where.fail("unknown voice option '" + key + "'");
}

void CheckVoice(const Voice& v, const Where& where) {
    const bool ok = v.fromHz > 0 && v.toHz > 0 && v.fromHz < 50000 && v.toHz < 50000 && v.start >= 0 &&
                    v.start < kMaxSeconds && v.length <= kMaxSeconds && v.attack >= 0 && v.release >= 0 &&
                    v.decay >= 0 && v.duty > 0 && v.duty < 1 && v.lowpass > 0 && v.lowpass <= 1 &&
                    std::abs(v.volume) <= 4 && v.arpeggioHz >= 0 && v.arpeggioHz < 1000 &&
                    std::all_of(v.arpeggio.begin(), v.arpeggio.end(), [](int s) { return s >= -48 && s <= 48; });
    if (!ok) where.fail("voice value out of range");
}

struct Noise {
    std::uint32_t state;
    explicit Noise(unsigned seed) : state(seed * 747796405u + 2891336453u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state & 0xFFFF) / 32767.5f - 1.0f;
    }
};

void AddVoice(const Voice& v, std::vector<float>& mix, int rate) {
    const double clip = static_cast<double>(mix.size()) / rate;
    const double length = std::min(v.length < 0 ? clip - v.start : v.length, clip - v.start);
    if (length <= 0) return;
    const std::size_t first = static_cast<std::size_t>(v.start * rate);
    const std::size_t count = std::min(mix.size() - first, static_cast<std::size_t>(length * rate));
    Noise noise(v.seed);
    double phase = 0;
    float held = noise.next();
    double filtered = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double k = t / length;
        double hz = v.expSweep ? v.fromHz * std::pow(v.toHz / v.fromHz, k) : v.fromHz + (v.toHz - v.fromHz) * k;
        if (v.vibratoHz > 0) hz *= 1 + v.vibratoDepth * std::sin(2 * std::numbers::pi * v.vibratoHz * t);
        if (!v.arpeggio.empty() && v.arpeggioHz > 0) {
            const auto step = static_cast<std::size_t>(t * v.arpeggioHz) % v.arpeggio.size();
            hz *= std::pow(2.0, v.arpeggio[step] / 12.0);
        }
        const double previous = phase;
        phase += hz / rate;
        phase -= std::floor(phase);
        double sample = 0;
        switch (v.wave) {
            case Wave::Sine: sample = std::sin(2 * std::numbers::pi * phase); break;
            case Wave::Square: sample = phase < v.duty ? 1 : -1; break;
            case Wave::Saw: sample = 2 * phase - 1; break;
            case Wave::Triangle: sample = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase; break;
            case Wave::Noise:
                if (phase < previous) held = noise.next();  // new random level once per period
                sample = held;
                break;
        }
        filtered += v.lowpass * (sample - filtered);
        double amp = v.volume * std::exp(-v.decay * t);
        if (v.attack > 0 && t < v.attack) amp *= t / v.attack;
        const double left = length - t;
        if (v.release > 0 && left < v.release) amp *= left / v.release;
        mix[first + i] += static_cast<float>(filtered * amp);
    }
}

}  // namespace

Recipe ParseRecipe(const std::string& text, const std::string& sourceName) {
    Recipe recipe;
    std::istringstream in(text);
    std::string line;
    Where where{sourceName};
    while (std::getline(in, line)) {
        ++where.line;
        const auto w = common::SplitWords(line);
        if (w.empty() || w[0][0] == '#') continue;
        auto arg = [&](std::size_t i) -> const std::string& {
            if (i >= w.size()) where.fail("'" + w[0] + "' needs more arguments");
            return w[i];
        };
        if (w[0] == "rate")
            recipe.format.sampleRate = static_cast<int>(Number(arg(1), where));
        else if (w[0] == "bits")
            recipe.format.bitsPerSample = static_cast<int>(Number(arg(1), where));
        else if (w[0] == "length")
            recipe.length = Number(arg(1), where);
        else if (w[0] == "peak")
            recipe.peak = Number(arg(1), where);
        else if (w[0] == "echo") {
            recipe.echoDelay = Number(arg(1), where);
            recipe.echoFeedback = Number(arg(2), where);
        } else if (w[0] == "info") {
            const std::string& id = arg(1);
            if (id.size() != 4) where.fail("INFO ids have four characters");
            const auto at = line.find(id) + 4;
            const auto textStart = line.find_first_not_of(" \t", at);
            recipe.format.info.emplace_back(id, textStart == std::string::npos ? "" : line.substr(textStart));
        } else if (w[0] == "voice") {
            Voice v;
            v.wave = ParseWave(arg(1), where);
            v.fromHz = Number(arg(2), where);
            std::size_t i = 3;
            v.toHz = v.fromHz;
            if (i < w.size() && w[i].find('=') == std::string::npos) v.toHz = Number(w[i++], where);
            for (; i < w.size(); ++i) {
                const auto eq = w[i].find('=');
                if (eq == std::string::npos) where.fail("voice options are KEY=VALUE");
                SetVoiceOption(v, w[i].substr(0, eq), w[i].substr(eq + 1), where);
            }
            CheckVoice(v, where);
            recipe.voices.push_back(v);
        } else {
            where.fail("unknown command '" + w[0] + "'");
        }
    }
    if (recipe.format.sampleRate < 4000 || recipe.format.sampleRate > 96000)
        throw common::SourceError(sourceName, "rate 4000..96000");
    if (recipe.format.bitsPerSample != 8 && recipe.format.bitsPerSample != 16)
        throw common::SourceError(sourceName, "bits 8 or 16");
    if (recipe.length <= 0 || recipe.length > kMaxSeconds)
        throw common::SourceError(sourceName, "length 0..10 seconds");
    if (recipe.peak <= 0 || recipe.peak > 1) throw common::SourceError(sourceName, "peak 0..1");
    if (recipe.echoDelay < 0 || recipe.echoDelay > 1 || recipe.echoFeedback < 0 || recipe.echoFeedback >= 1)
        throw common::SourceError(sourceName, "echo DELAY 0..1 FEEDBACK 0..<1");
    if (recipe.voices.empty()) throw common::SourceError(sourceName, "no voice");
    return recipe;
}

std::vector<float> Synthesize(const Recipe& recipe) {
    const int rate = recipe.format.sampleRate;
    std::vector<float> mix(static_cast<std::size_t>(recipe.length * rate), 0.0f);
    for (const Voice& v : recipe.voices) AddVoice(v, mix, rate);
    const auto delay = static_cast<std::size_t>(recipe.echoDelay * rate);
    if (delay > 0)
        for (std::size_t i = delay; i < mix.size(); ++i)
            mix[i] += static_cast<float>(recipe.echoFeedback) * mix[i - delay];
    float loudest = 0;
    for (float s : mix) loudest = std::max(loudest, std::abs(s));
    if (loudest > 0)
        for (float& s : mix) s *= static_cast<float>(recipe.peak) / loudest;
    // a short fade at the very end so the clip never stops with a click
    const std::size_t fade = std::min<std::size_t>(mix.size(), rate / 200);
    for (std::size_t i = 0; i < fade; ++i) mix[mix.size() - 1 - i] *= static_cast<float>(i) / fade;
    return mix;
}

}  // namespace sfxgen
