#pragma once
// Sound-effect recipes: layered voices (oscillator or noise, pitch sweep,
// envelope, vibrato, arpeggio, low-pass) mixed into one mono clip.
// The text format is described in README.md beside this file.
#include <string>
#include <vector>

#include "common/source_error.h"
#include "wav_writer.h"

namespace sfxgen {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct Voice {
    Wave wave = Wave::Square;
    double fromHz = 440, toHz = 440;
    bool expSweep = false;
    double start = 0, length = -1;  // seconds; length < 0 lasts to the end of the clip
    double volume = 1;
    double attack = 0.002, release = 0.02, decay = 0;  // decay: exp(-decay * t)
    double duty = 0.5;
    double vibratoHz = 0, vibratoDepth = 0;
    std::vector<int> arpeggio;  // semitone offsets cycled at arpeggioHz
    double arpeggioHz = 0;
    double lowpass = 1;  // one-pole coefficient, 1 = off
    unsigned seed = 1;
};

struct Recipe {
    WavInfo format;
    double length = 0.5;
    double peak = 0.8;  // the mix is scaled so its loudest sample has this size
    double echoDelay = 0, echoFeedback = 0;
    std::vector<Voice> voices;
};

// Throws common::SourceError naming the source and line on any mistake.
Recipe ParseRecipe(const std::string& text, const std::string& sourceName);
std::vector<float> Synthesize(const Recipe& recipe);

}  // namespace sfxgen
