/*
 * Computes 8-bit sample data from a kind name and text options. SynthesizeSample checks the option
 * names, reads numbers through Options, and then takes one of two paths: Drum renders a decaying
 * one-shot, while Oscillator is evaluated byte by byte for a tonal wave with an envelope and an
 * optional loop. Both paths work in doubles around -1 to 1 and pass through ToByte. A last step
 * makes lengths and loop bounds even, as EncodeMod demands.
 */
#include "sample_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "common/line_words.h"

namespace modmaker {
namespace {

// Playback rate of a sample at period 428 (C-2) on a PAL machine.
constexpr double kBaseRate = 7093789.2 / (428 * 2);

// Borrows the option map, so it must not outlive it.
struct Options {
    const std::map<std::string, std::string>& values;
    // A missing key yields the fallback without a range check; a value that is present must parse
    // and lie within low and high, both included.
    double get(const std::string& key, double fallback, double low, double high) const {
        const auto found = values.find(key);
        if (found == values.end()) return fallback;
        const auto v = common::ParseNumber<double>(found->second);
        if (!v) throw std::invalid_argument("bad value for " + key);
        // Written as a negated test so that NaN, for which both comparisons are false, is refused
        // as well.
        if (!(*v >= low && *v <= high)) throw std::invalid_argument(key + " out of range");
        return *v;
    }
};

// Clamping comes before scaling, so louder input flattens at -127 or 127 instead of wrapping
// round.
std::int8_t ToByte(double v) { return static_cast<std::int8_t>(std::lround(std::clamp(v, -1.0, 1.0) * 127)); }

// Xorshift generator: the same seed gives the same sequence, so a song produces the same noise
// each time it is built.
struct Noise {
    std::uint32_t state;
    explicit Noise(unsigned seed) : state(seed * 2246822519u + 374761393u) {}
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The low 16 bits, 0 to 65535, map onto -1 to 1 with both ends included.
        return (state & 0xFFFF) / 32767.5 - 1.0;
    }
};

// Renders one drum at kBaseRate. A kind it does not know gives an empty vector, so the caller
// checks the name first.
std::vector<double> Drum(const std::string& kind, unsigned seed) {
    Noise noise(seed);
    std::vector<double> out;
    if (kind == "kick") {
        // The duration in seconds times the rate gives the byte count: 0.22 s at about 8287 Hz is
        // 1823 values.
        const int n = static_cast<int>(0.22 * kBaseRate);
        double phase = 0;
        for (int i = 0; i < n; ++i) {
            const double t = i / kBaseRate;
            // The pitch falls from about 220 Hz towards 50 Hz. Phase is summed step by step
            // because sin(f * t) with a changing f would not follow that sweep.
            phase += (50 + 170 * std::exp(-t * 28)) / kBaseRate;
            out.push_back(std::sin(2 * std::numbers::pi * phase) * std::exp(-t * 11) * 1.2);
        }
    } else if (kind == "snare") {
        const int n = static_cast<int>(0.2 * kBaseRate);
        double phase = 0, low = 0;
        for (int i = 0; i < n; ++i) {
            const double t = i / kBaseRate;
            phase += 190 / kBaseRate;
            const double raw = noise.next();
            // One-pole low-pass: each step moves 60% of the way to the new noise value, which
            // dulls the hiss. The 190 Hz tone added to it dies away sooner, at 30 against 16 per
            // second.
            low += 0.6 * (raw - low);
            out.push_back(low * std::exp(-t * 16) * 0.9 +
                          std::sin(2 * std::numbers::pi * phase) * std::exp(-t * 30) * 0.5);
        }
    } else if (kind == "hat") {
        const int n = static_cast<int>(0.07 * kBaseRate);
        double previous = 0;
        for (int i = 0; i < n; ++i) {
            const double t = i / kBaseRate;
            const double raw = noise.next();
            // The difference between neighbouring noise values removes the low frequencies and
            // leaves a bright hiss.
            out.push_back((raw - previous) * 0.6 * std::exp(-t * 55));
            previous = raw;
        }
    } else if (kind == "noise") {
        const int n = static_cast<int>(0.3 * kBaseRate);
        for (int i = 0; i < n; ++i) out.push_back(noise.next() * std::exp(-i / kBaseRate * 8));
    }
    return out;
}

// Expects phase from 0 up to but not including 1. A kind not matched by name falls through to the
// triangle, so callers must pass one of the four tonal names.
double Oscillator(const std::string& kind, double phase, double duty) {
    if (kind == "sine") return std::sin(2 * std::numbers::pi * phase);
    if (kind == "square") return phase < duty ? 0.8 : -0.8;
    if (kind == "saw") return 1 - 2 * phase;
    return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;  // triangle
}

}  // namespace

Sample SynthesizeSample(const std::string& name, const std::string& kind,
                        const std::map<std::string, std::string>& values) {
    static const std::vector<std::string> kKnown = {"cycle", "cycles", "vol",  "duty",
                                                    "decay", "loop",   "seed", "attack"};
    // Names are checked before the kind is looked at, so a known option that a kind does not use,
    // such as duty on a kick, is accepted and has no effect.
    for (const auto& [key, value] : values)
        if (std::find(kKnown.begin(), kKnown.end(), key) == kKnown.end())
            throw std::invalid_argument("unknown sample option " + key);
    const Options opt{values};
    Sample sample;
    sample.name = name;
    // The cast drops a fraction, so vol=40.7 is stored as 40.
    sample.volume = static_cast<std::uint8_t>(opt.get("vol", 64, 0, 64));
    const unsigned seed = static_cast<unsigned>(opt.get("seed", 1, 0, 1e9));
    const bool tonal = kind == "sine" || kind == "square" || kind == "saw" || kind == "triangle";
    if (!tonal) {
        if (kind != "kick" && kind != "snare" && kind != "hat" && kind != "noise")
            throw std::invalid_argument("unknown sample kind " + kind);
        const auto wave = Drum(kind, seed);
        sample.data.push_back(0);  // players repeat the first word of a one-shot sample: keep it silent
        sample.data.push_back(0);
        for (double v : wave) sample.data.push_back(ToByte(v));
    } else {
        const int cycle = static_cast<int>(opt.get("cycle", 32, 2, 512));
        const int cycles = static_cast<int>(opt.get("cycles", 1, 1, 4000));
        const double duty = opt.get("duty", 0.5, 0.01, 0.99);
        const double decay = opt.get("decay", 0, 0, 1000);
        const double attack = opt.get("attack", 0, 0, 10);
        const auto loop = values.count("loop") ? values.at("loop") : std::string("yes");
        if (loop != "yes" && loop != "no") throw std::invalid_argument("loop is yes or no");
        // The limit stays below the 131070 bytes EncodeMod accepts, with room for a padding byte.
        if (static_cast<long>(cycle) * cycles > 131000) throw std::invalid_argument("sample too long");
        for (int i = 0; i < cycle * cycles; ++i) {
            const double t = i / kBaseRate;
            double amp = std::exp(-decay * t);
            // The attack is a straight ramp from silence: with attack=0.1, the value at 0.05 s is
            // halved.
            if (attack > 0 && t < attack) amp *= t / attack;
            // Taking i modulo cycle restarts the phase exactly at each cycle, so no rounding drift
            // builds up and the loop joins cleanly. With cycle=32, byte 40 has phase 8 / 32 =
            // 0.25.
            sample.data.push_back(ToByte(Oscillator(kind, static_cast<double>(i % cycle) / cycle, duty) * amp));
        }
        if (loop == "yes") {
            // the loop is the last cycle, so a decaying sample holds its final level
            sample.loopStart = (cycles - 1) * static_cast<std::size_t>(cycle);
            sample.loopLength = cycle;
        }
    }
    // Two lead bytes plus 1823 kick values make 1825, so a zero is added to reach 1826.
    if (sample.data.size() % 2) sample.data.push_back(0);
    if (sample.loopLength % 2 || sample.loopStart % 2) {
        sample.loopStart &= ~std::size_t{1};
        // An odd loop is widened to whole words. With cycle=5 and cycles=2 the loop starts at 5
        // for 5 bytes of 10; the start drops to 4 and the length becomes min(10 - 4, 6) = 6.
        sample.loopLength = std::min(sample.data.size() - sample.loopStart, (sample.loopLength + 1) & ~std::size_t{1});
    }
    return sample;
}

}  // namespace modmaker
