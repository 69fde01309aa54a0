/*
 * Reads song text line by line and builds the Module that EncodeMod writes. SongParser has two
 * modes: outside a pattern a line is a command, and between 'pattern' and 'end' it is a channel
 * line whose tokens fill that channel's rows. Samples must be defined before the patterns that use
 * them, and patterns before the order lines that name them, because names are resolved at once.
 * Speed and tempo are held back until the whole text is read, since they need the first played
 * pattern and its free effect cells.
 */
#include "song_source.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <vector>

#include "common/line_words.h"
#include "sample_synth.h"

namespace modmaker {
namespace {

// A word starting with '#' starts a comment.
std::vector<std::string> Words(const std::string& line) {
    // Only the first character of a word counts, so the sharp in "c#2" survives while "# intro" is
    // dropped.
    auto words = common::SplitWords(line);
    words.erase(std::find_if(words.begin(), words.end(), [](const std::string& w) { return w[0] == '#'; }),
                words.end());
    return words;
}

// One channel of a pattern being written row by row.
struct ChannelWriter {
    // Next row to fill; it may reach 64, which means the channel is full.
    int row = 0;
    // 1-based sample number; 0 means that no @sample has been seen in this pattern.
    int sample = 0;
    int volume = -1;  // -1: the sample's own volume
    // Rows taken by a token that has no :LEN of its own.
    int length = 4;
};

// Holds the state of a single song. parse moves the module out at the end, so an instance serves
// for one call.
class SongParser {
public:
    Module parse(const std::string& text, const std::string& name) {
        std::istringstream in(text);
        std::string line;
        name_ = name;
        while (std::getline(in, line)) {
            // Blank and comment lines count too, so reported numbers match the text.
            ++line_;
            const auto w = Words(line);
            if (w.empty()) continue;
            handle(w, line);
        }
        if (inPattern_) throw common::SourceError(name_, "pattern '" + patternNames_.back() + "' has no 'end'");
        // applyTempo reads order[0], so this check has to come first.
        if (module_.order.empty()) throw common::SourceError(name_, "no order line");
        applyTempo();
        return std::move(module_);
    }

private:
    [[noreturn]] void fail(const std::string& message) const { throw common::SourceError(name_, line_, message); }

    // Reads a whole number in the given base and fails with the current line unless it lies in low
    // to high, both included.
    int integer(const std::string& text, int base, int low, int high) const {
        const auto value = common::ParseWholeNumber(text, base);
        if (!value || *value < low || *value > high) fail("bad value '" + text + "'");
        return static_cast<int>(*value);
    }

    void handle(const std::vector<std::string>& w, const std::string& line) {
        // While a pattern is open no command is recognised, so an 'order' line before 'end' fails
        // as a bad channel line.
        if (inPattern_) {
            if (w[0] == "end") {
                inPattern_ = false;
                return;
            }
            return channelLine(w);
        }
        if (w[0] == "title") {
            // The title comes from the raw line, not from the words, so its inner spacing and any
            // '#' words are kept.
            const auto at = line.find("title") + 5;
            const auto start = line.find_first_not_of(" \t", at);
            module_.title = start == std::string::npos ? "" : line.substr(start);
        } else if (w[0] == "speed") {
            // Speed stops at 31 and bpm starts at 32 because both are stored with effect F, where
            // the parameter's value alone tells them apart.
            speed_ = integer(need(w, 1), 10, 1, 31);
        } else if (w[0] == "bpm") {
            bpm_ = integer(need(w, 1), 10, 32, 255);
        } else if (w[0] == "sample") {
            sampleLine(w);
        } else if (w[0] == "pattern") {
            const std::string& name = need(w, 1);
            for (const auto& existing : patternNames_)
                if (existing == name) fail("pattern '" + name + "' defined twice");
            // EncodeMod has the same limit, but failing here gives the line number.
            if (module_.patterns.size() >= 64) fail("more than 64 patterns");
            // patternNames_ and module_.patterns grow together, so a name's index is also its
            // pattern number.
            patternNames_.push_back(name);
            module_.patterns.emplace_back();
            // Row, sample, volume and length start afresh, so each pattern has to choose its
            // samples again.
            channels_ = {};
            inPattern_ = true;
        } else if (w[0] == "order") {
            // Entries are appended, so several order lines form one list.
            for (std::size_t i = 1; i < w.size(); ++i) {
                std::size_t index = 0;
                while (index < patternNames_.size() && patternNames_[index] != w[i]) ++index;
                if (index == patternNames_.size()) fail("order names unknown pattern '" + w[i] + "'");
                if (module_.order.size() >= 128) fail("order longer than 128");
                module_.order.push_back(static_cast<std::uint8_t>(index));
            }
        } else {
            fail("unknown command '" + w[0] + "'");
        }
    }

    const std::string& need(const std::vector<std::string>& w, std::size_t i) const {
        if (i >= w.size()) fail("'" + w[0] + "' needs more arguments");
        return w[i];
    }

    void sampleLine(const std::vector<std::string>& w) {
        const std::string& name = need(w, 1);
        const std::string& kind = need(w, 2);
        if (sampleNumbers_.count(name)) fail("sample '" + name + "' defined twice");
        if (module_.samples.size() >= kMaxSamples) fail("more than 31 samples");
        std::map<std::string, std::string> options;
        for (std::size_t i = 3; i < w.size(); ++i) {
            const auto eq = w[i].find('=');
            if (eq == std::string::npos) fail("sample options are KEY=VALUE");
            // The value is all that follows the first '='; a repeated key keeps its last value.
            options[w[i].substr(0, eq)] = w[i].substr(eq + 1);
        }
        try {
            module_.samples.push_back(SynthesizeSample(name, kind, options));
        } catch (const std::invalid_argument& e) {
            // Turns the synthesiser's plain exception into a source error that carries the line.
            fail(e.what());
        }
        // Taken after the push, so the first sample is number 1 and 0 stays free for "none".
        sampleNumbers_[name] = static_cast<int>(module_.samples.size());
    }

    // "ch1 @lead v40 l4 c2 e2:2 g2:8+47 r:4 x" - tokens fill the channel's rows in order.
    void channelLine(const std::vector<std::string>& w) {
        if (w[0].size() != 3 || w[0].compare(0, 2, "ch") != 0 || w[0][2] < '1' || w[0][2] > '4')
            fail("pattern lines start with ch1 .. ch4");
        const int channel = w[0][2] - '1';
        // Held by reference, so a second ch1 line in the same pattern continues at the row where
        // the first one stopped.
        ChannelWriter& ch = channels_[channel];
        Pattern& pattern = module_.patterns.back();
        for (std::size_t i = 1; i < w.size(); ++i) token(w[i], ch, pattern, channel);
    }

    // Handles one token: @, v and l change the channel's settings and take no rows; the rest is a
    // note, rest or note off that takes its length in rows.
    void token(const std::string& t, ChannelWriter& ch, Pattern& pattern, int channel) {
        if (t[0] == '@') {
            const auto found = sampleNumbers_.find(t.substr(1));
            if (found == sampleNumbers_.end()) fail("unknown sample '" + t.substr(1) + "'");
            ch.sample = found->second;
            return;
        }
        // Without a digit after the v, the token goes on to the note path below.
        if (t[0] == 'v' && t.size() > 1 && std::isdigit(static_cast<unsigned char>(t[1]))) {
            ch.volume = integer(t.substr(1), 10, 0, 64);
            return;
        }
        if (t[0] == 'l' && t.size() > 1 && std::isdigit(static_cast<unsigned char>(t[1]))) {
            ch.length = integer(t.substr(1), 10, 1, 64);
            return;
        }
        // NOTE[:LEN][+ARP][~VIB]
        std::string body = t;
        int arp = -1, vib = -1;
        // Suffixes are removed from the right, so each number ends where the text ends.
        // "e2:2+47~81" gives vibrato 0x81, then arpeggio 0x47, then length 2, leaving "e2";
        // written in another order, the numbers would not parse.
        if (const auto tilde = body.find('~'); tilde != std::string::npos) {
            vib = integer(body.substr(tilde + 1), 16, 0, 255);
            body.erase(tilde);
        }
        if (const auto plus = body.find('+'); plus != std::string::npos) {
            // Zero is refused because effect 0 with parameter 0 is the same as an empty cell.
            arp = integer(body.substr(plus + 1), 16, 1, 255);
            body.erase(plus);
        }
        int length = ch.length;
        if (const auto colon = body.find(':'); colon != std::string::npos) {
            length = integer(body.substr(colon + 1), 10, 1, 64);
            body.erase(colon);
        }
        // Must precede the cell access: length is at least 1, so passing this check also proves
        // that ch.row is at most 63.
        if (ch.row + length > kRows) fail("channel " + std::to_string(channel + 1) + " runs past row 64");
        Cell& first = pattern[ch.row][channel];
        if (body == "r") {
            // rest: the rows stay empty and the previous note rings on
        } else if (body == "x") {
            first.effect = 0xC;  // note off: volume 0
            first.param = 0;
        } else {
            if (ch.sample == 0) fail("a note before any @sample");
            first.period = NotePeriod(body);
            first.sample = static_cast<std::uint8_t>(ch.sample);
            // A cell holds one effect, so a set volume wins on the first row, then arpeggio, then
            // vibrato. With v48 and c2:3+47, row 0 gets C with 48 and rows 1 and 2 get 0x47.
            // Vibrato never goes on the note's first row.
            for (int r = 0; r < length; ++r) {
                Cell& cell = pattern[ch.row + r][channel];
                if (r == 0 && ch.volume >= 0) {
                    cell.effect = 0xC;
                    cell.param = static_cast<std::uint8_t>(ch.volume);
                } else if (arp >= 0) {
                    cell.effect = 0x0;
                    cell.param = static_cast<std::uint8_t>(arp);
                } else if (vib >= 0 && r > 0) {
                    cell.effect = 0x4;
                    cell.param = static_cast<std::uint8_t>(vib);
                }
            }
        }
        ch.row += length;
    }

    // Splits off the last character as the octave, so "c#2" becomes "c#" and 2. It hides the free
    // function of the same name, hence the qualified call; the checks here keep that call within
    // its range.
    std::uint16_t NotePeriod(const std::string& note) const {
        static const std::map<std::string, int> kSemitones = {{"c", 0},  {"c#", 1}, {"d", 2},   {"d#", 3},
                                                              {"e", 4},  {"f", 5},  {"f#", 6},  {"g", 7},
                                                              {"g#", 8}, {"a", 9},  {"a#", 10}, {"b", 11}};
        if (note.size() < 2) fail("bad note '" + note + "'");
        const auto found = kSemitones.find(note.substr(0, note.size() - 1));
        const char octave = note.back();
        if (found == kSemitones.end() || octave < '1' || octave > '3') fail("bad note '" + note + "' (c1 .. b3)");
        return modmaker::NotePeriod(octave - '0', found->second);
    }

    // Speed and tempo other than the players' 6 / 125 go in as effect F on
    // the first row of the first pattern played, on channels with no effect there.
    void applyTempo() {
        std::vector<std::uint8_t> params;
        if (speed_ != 6) params.push_back(static_cast<std::uint8_t>(speed_));
        if (bpm_ != 125) params.push_back(static_cast<std::uint8_t>(bpm_));
        // Row 0 of the pattern played first, which need not be the first one defined.
        auto& row = module_.patterns[module_.order[0]][0];
        for (std::uint8_t param : params) {
            // The search runs from channel 4 leftwards and tests the parameter too, because an
            // arpeggio has effect 0. With speed 5 and bpm 140 on an empty row, 5 goes to channel 4
            // and 140 to channel 3.
            int channel = kChannels - 1;
            while (channel >= 0 && (row[channel].effect != 0 || row[channel].param != 0)) --channel;
            if (channel < 0) throw common::SourceError(name_, "no free effect on the first row for speed or bpm");
            row[channel].effect = 0xF;
            row[channel].param = param;
        }
    }

    Module module_;
    std::string name_;
    int line_ = 0;
    std::map<std::string, int> sampleNumbers_;
    std::vector<std::string> patternNames_;
    std::array<ChannelWriter, kChannels> channels_{};
    bool inPattern_ = false;
    int speed_ = 6, bpm_ = 125;
};

}  // namespace

Module ParseSong(const std::string& text, const std::string& sourceName) {
    return SongParser().parse(text, sourceName);
}

}  // namespace modmaker
