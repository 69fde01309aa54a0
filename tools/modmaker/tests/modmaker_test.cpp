/*
 * Checks the encoder and the parser separately. The ModWriter tests encode a small hand-built
 * module and read back bytes at offsets worked out from the layout, or break one property and
 * expect a throw. The SongSource tests parse short texts and inspect the resulting cells, or
 * compare the error's line and message. TwoSampleModule returns a fresh module on each call, so a
 * test can alter its copy freely.
 */
#include <gtest/gtest.h>

#include "source_error_expect.h"
#include "common/byte_reader.h"
#include "mod_writer.h"
#include "song_source.h"

using modmaker::Cell;
using modmaker::Module;

namespace {

// Two filled samples, numbers 1 and 17, with 15 empty ones between them. Number 17 is 0x11, so
// both halves of the split sample number are nonzero and a lost nibble shows up.
Module TwoSampleModule() {
    Module m;
    m.title = "Test Song";
    m.samples.resize(17);
    m.samples[0].name = "first";
    m.samples[0].data = {1, 2, 3, 4};
    m.samples[0].volume = 40;
    m.samples[0].loopStart = 2;
    m.samples[0].loopLength = 2;
    m.samples[16].name = "seventeen";
    m.samples[16].data = {-1, -2};
    m.patterns.resize(2);
    // Placed in the second pattern, off the first row and channel, so that a wrong pattern, row or
    // channel stride moves it.
    m.patterns[1][5][2] = Cell{856, 17, 0xC, 0x20};  // C-1, sample 17, volume 32
    // Three entries for two patterns, so the song length cannot be confused with the pattern
    // count.
    m.order = {1, 0, 1};
    return m;
}

}  // namespace

TEST(ModWriter, HeaderSampleTableOrderAndTag) {
    const auto bytes = modmaker::EncodeMod(TwoSampleModule());
    common::ByteReader in(bytes);
    EXPECT_EQ(in.fixedString(20), "Test Song");
    EXPECT_EQ(in.fixedString(22), "first");
    EXPECT_EQ(in.u16be(), 2);  // length in words
    EXPECT_EQ(in.u8(), 0);     // finetune
    EXPECT_EQ(in.u8(), 40);
    EXPECT_EQ(in.u16be(), 1);   // loop start in words
    EXPECT_EQ(in.u16be(), 1);   // loop length in words
    // A record is 30 bytes: name 22, length 2, finetune 1, volume 1, loop start 2, loop length 2.
    // This lands on the length field of sample 2.
    in.seek(20 + 30 * 1 + 22);  // an unused sample: empty, "no loop" length 1
    EXPECT_EQ(in.u16be(), 0);
    // Passes over finetune, volume and loop start to reach the loop length.
    in.skip(4);
    EXPECT_EQ(in.u16be(), 1);
    // The title and 31 records end at 950; two bytes and 128 order entries then put the tag at
    // 1080.
    in.seek(20 + 31 * 30);
    EXPECT_EQ(in.u8(), 3);    // song length
    EXPECT_EQ(in.u8(), 127);  // restart
    EXPECT_EQ(in.u8(), 1);
    EXPECT_EQ(in.u8(), 0);
    EXPECT_EQ(in.u8(), 1);
    in.seek(1080);
    EXPECT_EQ(in.fixedString(4), "M.K.");
    // Header 1084, two patterns of 64 * 4 * 4 = 1024 bytes, then 4 and 2 bytes of sample data:
    // 3138.
    EXPECT_EQ(bytes.size(), 1084u + 2 * 1024 + 4 + 2);
    EXPECT_TRUE(in.ok());
}

TEST(ModWriter, PatternCellsSplitSampleNumberAcrossNibbles) {
    const auto bytes = modmaker::EncodeMod(TwoSampleModule());
    const std::size_t cell = 1084 + 1024 + (5 * 4 + 2) * 4;  // pattern 1, row 5, channel 3
    EXPECT_EQ(bytes[cell + 0], 0x13);                        // sample high nibble 1 | period bits 8-11 (856 = 0x358)
    EXPECT_EQ(bytes[cell + 1], 0x58);
    EXPECT_EQ(bytes[cell + 2], 0x1C);  // sample low nibble 1 | effect C
    EXPECT_EQ(bytes[cell + 3], 0x20);
    // sample data follows the patterns in sample order, signed
    EXPECT_EQ(bytes[1084 + 2048], 1);
    // Sample 17 starts right after the 4 bytes of sample 1, as the empty samples add nothing; -1
    // is stored as 0xFF.
    EXPECT_EQ(bytes[1084 + 2048 + 4], 0xFF);
}

TEST(ModWriter, RejectsWhatTheFormatCannotHold) {
    Module odd = TwoSampleModule();
    // Five bytes cannot be expressed in whole words.
    odd.samples[0].data.push_back(5);
    EXPECT_THROW(modmaker::EncodeMod(odd), common::SourceError);
    Module missing = TwoSampleModule();
    missing.order.push_back(7);
    EXPECT_THROW(modmaker::EncodeMod(missing), common::SourceError);
    Module loop = TwoSampleModule();
    // Start 2 plus length 6 is 8, past the 4 bytes of data; both numbers are even, so only the
    // bounds check can reject it.
    loop.samples[0].loopLength = 6;
    EXPECT_THROW(modmaker::EncodeMod(loop), common::SourceError);
}

TEST(ModWriter, NotePeriodsCoverThreeOctaves) {
    EXPECT_EQ(modmaker::NotePeriod(2, 0), 428);
    EXPECT_EQ(modmaker::NotePeriod(1, 0), 856);
    EXPECT_EQ(modmaker::NotePeriod(3, 0), 214);
    // B of octave 2 is 226, and (226 + 1) / 2 is 113 in integer division.
    EXPECT_EQ(modmaker::NotePeriod(3, 11), 113);
    EXPECT_THROW(modmaker::NotePeriod(4, 0), std::invalid_argument);
}

TEST(SongSource, NotesFillRowsWithVolumeArpeggioAndTempo) {
    // On channel 1, c2:2 takes rows 0 and 1, r:2 rows 2 and 3, e3:3 rows 4 to 6, and x starts at
    // row 7. On channel 3, l16 puts the second note on row 16.
    const Module m = modmaker::ParseSong(
        "title Demo\nspeed 5\n"
        "sample lead square cycle=16 cycles=2\n"
        "sample kick kick\n"
        "pattern intro\n"
        "ch1 @lead v48 c2:2 r:2 e3:3+47 x\n"
        "ch3 @kick l16 c2 c2\n"
        "end\n"
        "order intro intro\n",
        "demo");
    ASSERT_EQ(m.patterns.size(), 1u);
    const auto& p = m.patterns[0];
    EXPECT_EQ(p[0][0].period, 428);
    EXPECT_EQ(p[0][0].sample, 1);
    EXPECT_EQ(p[0][0].effect, 0xC);
    EXPECT_EQ(p[0][0].param, 48);
    // A held note writes its period on its first row only.
    EXPECT_EQ(p[1][0].period, 0);
    EXPECT_EQ(p[4][0].period, 170);  // E-3
    EXPECT_EQ(p[5][0].effect, 0x0);
    EXPECT_EQ(p[5][0].param, 0x47);  // arpeggio held on the rows after the volume row
    EXPECT_EQ(p[6][0].param, 0x47);
    EXPECT_EQ(p[7][0].effect, 0xC);  // note off
    EXPECT_EQ(p[7][0].param, 0);
    EXPECT_EQ(p[16][2].sample, 2);
    EXPECT_EQ(p[0][3].effect, 0xF);  // speed on the first free channel from the right
    EXPECT_EQ(p[0][3].param, 5);
    EXPECT_EQ(m.order, (std::vector<std::uint8_t>{0, 0}));
    // The loop is the last of the two 16-byte cycles; drums are not looped.
    EXPECT_EQ(m.samples[0].loopLength, 16u);
    EXPECT_EQ(m.samples[1].loopLength, 0u);
}

TEST(SongSource, RejectsMistakesWithTheLine) {
    const std::string head = "sample lead square\npattern a\n";
    const common::test::SourceErrorCase cases[] = {
        {head + "ch1 @lead c2:40 c2:40\nend\norder a\n", 3, "channel 1 runs past row 64"},  // past row 64
        {head + "ch1 @lead c4\nend\norder a\n", 3, "bad note 'c4' (c1 .. b3)"},             // above B-3
        {head + "ch1 c2\nend\norder a\n", 3, "a note before any @sample"},                  // no sample yet
        {head + "ch5 @lead c2\nend\norder a\n", 3, "pattern lines start with ch1 .. ch4"},  // no fifth channel
        {head + "end\norder b\n", 4, "order names unknown pattern 'b'"},                    // unknown pattern
        {head + "ch1 @bass c2\nend\norder a\n", 3, "unknown sample 'bass'"},                // unknown sample
        {"sample lead buzz\n", 1, "unknown sample kind buzz"},                              // unknown kind
        {head + "end\n", 0, "no order line"},                                               // no order
    };
    for (const auto& c : cases)
        common::test::ExpectSourceError([](const std::string& text) { modmaker::ParseSong(text, "t"); }, "t", c);
}
