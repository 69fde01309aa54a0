#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/byte_reader.h"
#include "sfx_recipe.h"
#include "wav_writer.h"

namespace {

struct ParsedWav {
    std::uint16_t format, channels, bits, blockAlign;
    std::uint32_t rate, byteRate;
    std::vector<std::string> chunksBeforeData;
    std::vector<std::uint8_t> data;
};

// Reads a WAV the way the game does: the 16-byte format chunk right after the
// RIFF header, then chunks skipped by their stated size (no pad byte) until "data".
ParsedWav ReadLikeTheGame(const std::vector<std::uint8_t>& bytes) {
    common::ByteReader in(bytes);
    ParsedWav w{};
    EXPECT_EQ(in.fixedString(4), "RIFF");
    EXPECT_EQ(in.u32le(), bytes.size() - 8);
    EXPECT_EQ(in.fixedString(4), "WAVE");
    EXPECT_EQ(in.fixedString(4), "fmt ");
    EXPECT_EQ(in.u32le(), 16u);
    w.format = in.u16le();
    w.channels = in.u16le();
    w.rate = in.u32le();
    w.byteRate = in.u32le();
    w.blockAlign = in.u16le();
    w.bits = in.u16le();
    std::string name = in.fixedString(4);
    std::uint32_t size = in.u32le();
    while (in.ok() && name != "data") {
        w.chunksBeforeData.push_back(name);
        in.skip(size);
        name = in.fixedString(4);
        size = in.u32le();
    }
    const auto body = in.view(size);
    EXPECT_TRUE(in.ok());
    w.data.assign(body.begin(), body.end());
    return w;
}

}  // namespace

TEST(WavWriter, ListChunkSitsBeforeDataAndIsSkippableWithoutPadding) {
    sfxgen::WavInfo info;
    info.sampleRate = 11025;
    info.bitsPerSample = 16;
    info.info = {{"INAM", "odd"}, {"ICMT", "even"}};  // 4 and 5 bytes with their NUL
    const auto bytes = sfxgen::EncodeWav({0.0f, 1.0f, -1.0f}, info);
    const ParsedWav w = ReadLikeTheGame(bytes);
    EXPECT_EQ(w.chunksBeforeData, std::vector<std::string>{"LIST"});
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 11025u);
    EXPECT_EQ(w.byteRate, 22050u);
    EXPECT_EQ(w.blockAlign, 2);
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.data, (std::vector<std::uint8_t>{0x00, 0x00, 0xFF, 0x7F, 0x01, 0x80}));
    // the LIST body size is even, so a reader that ignores pad bytes stays in step
    EXPECT_EQ((bytes[40] | bytes[41] << 8) % 2, 0);
}

TEST(WavWriter, EightBitIsUnsignedAndOddDataIsPaddedAfterTheChunk) {
    sfxgen::WavInfo info;
    info.bitsPerSample = 8;
    const auto bytes = sfxgen::EncodeWav({0.0f, 1.0f, -1.0f}, info);
    const ParsedWav w = ReadLikeTheGame(bytes);
    EXPECT_TRUE(w.chunksBeforeData.empty());
    EXPECT_EQ(w.blockAlign, 1);
    EXPECT_EQ(w.data, (std::vector<std::uint8_t>{128, 255, 1}));
    EXPECT_EQ(bytes.size(), 44u + 3 + 1);
}

TEST(SfxRecipe, SineHasItsPitchLengthAndPeak) {
    const auto recipe =
        sfxgen::ParseRecipe("rate 8000\nlength 0.5\npeak 0.5\nvoice sine 100 attack=0 release=0\n", "t");
    const auto samples = sfxgen::Synthesize(recipe);
    ASSERT_EQ(samples.size(), 4000u);
    int rising = 0;
    float loudest = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) ++rising;
        loudest = std::max(loudest, std::abs(samples[i]));
    }
    EXPECT_NEAR(rising, 50, 1);  // 100 Hz for half a second
    EXPECT_NEAR(loudest, 0.5f, 0.01f);
}

TEST(SfxRecipe, VoiceStartsLateAndEndsWithItsLength) {
    const auto recipe =
        sfxgen::ParseRecipe("rate 8000\nlength 1\nvoice square 200 start=0.25 len=0.25 attack=0 release=0\n", "t");
    const auto samples = sfxgen::Synthesize(recipe);
    EXPECT_EQ(samples[1000], 0.0f);
    EXPECT_NE(samples[2100], 0.0f);
    EXPECT_NE(samples[3900], 0.0f);
    EXPECT_EQ(samples[4100], 0.0f);
}

TEST(SfxRecipe, RejectsBadRecipesWithTheLine) {
    const char* cases[] = {
        "voice hum 100\n",              // unknown wave
        "voice sine 100 duty=2\n",      // duty out of range
        "voice sine abc\n",             // not a number
        "length 0.2\n",                 // no voice
        "bits 12\nvoice sine 100\n",    // depth
        "voice sine 100 wobble=1\n",    // unknown option
        "length 99\nvoice sine 100\n",  // too long
    };
    for (const char* text : cases) EXPECT_THROW(sfxgen::ParseRecipe(text, "t"), common::SourceError) << text;
}
