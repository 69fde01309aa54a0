// WAV files into sound buffers, and playing them.
#include <gtest/gtest.h>

#include "Core_Sound.h"
#include "engine_fixture.h"
#include "fatal_error.h"
#include "tick_events.h"

using namespace enginetest;

namespace {

// Loads WAV files built in memory and follows what playing them does, without a real sound device.
// The fixture opens a headless display on a temporary folder, starts the sound code and clears the
// tick events, in that order, so each test begins with an empty list of sounds. Tests write a
// file, call LoadWave to fill a SoundBuffer, and then look at the buffer or at the start counts
// and events that playing leaves behind. Time moves on only as messages are fetched from the
// platform.
class SoundTest : public ::testing::Test {
protected:
    TempDir folder;
    std::unique_ptr<HeadlessDisplay> display;
    void SetUp() override {
        display = std::make_unique<HeadlessDisplay>(folder.path());
        InitSound(nullptr);
        ClearTickEvents();
    }
    void TearDown() override { display.reset(); }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        WriteFile(folder.path() / name, bytes);
    }
};

TEST_F(SoundTest, ListChunkBeforeTheDataIsSkipped) {
    WaveSpec spec;
    // The reader has to step over exactly 27 bytes. Rounding up to 28 would land one byte inside
    // the next chunk's header and lose the data chunk.
    spec.chunksBeforeData.push_back({"LIST", std::vector<std::uint8_t>(27, 'x')});  // odd size, no pad byte
    spec.chunksBeforeData.push_back({"fact", {1, 2, 3, 4}});
    spec.data.assign(1000, 0);
    for (std::size_t i = 0; i < spec.data.size(); ++i) spec.data[i] = static_cast<std::uint8_t>(i);
    Write("sound/list.wav", MakeWave(spec));
    SoundBuffer buffer;
    LoadWave("sound\\list.wav", buffer);
    ASSERT_TRUE(buffer && buffer->Buffer);
    // Only the data chunk's 1000 bytes reach the buffer, none from the two skipped chunks.
    EXPECT_EQ(platform::BufferByteSize(*buffer->Buffer), 1000u);
    // The name is kept as the caller spelled it, with a backslash, although the file was written
    // with a forward slash.
    EXPECT_EQ(buffer->Name, "sound\\list.wav");
}

TEST_F(SoundTest, WrongBlockAlignmentAndByteRateStillLoad) {
    WaveSpec spec;
    spec.channels = 2;
    spec.bitsPerSample = 16;
    spec.samplesPerSec = 11025;
    spec.headerBlockAlign = 3;       // should be 4
    spec.headerBytesPerSec = 12345;  // should be 44100
    spec.data.assign(4410, 0);       // 0.1 s
    Write("sound/odd.wav", MakeWave(spec));
    SoundBuffer buffer;
    LoadWave("sound/odd.wav", buffer);
    ASSERT_TRUE(buffer && buffer->Buffer);
    // Played for its real length (100 ms, not the 357 ms the stated byte
    // rate would give): still playing after 90 ms, ended after 120 ms.
    PlaySound(buffer);
    platform::Message message;
    // Fetching a message is enough to advance the clock; the messages need not be dispatched.
    for (int tick = 0; tick < 3; ++tick) ASSERT_TRUE(platform::GetMessage(message));
    EXPECT_TRUE(platform::BufferIsPlaying(*buffer->Buffer));
    ASSERT_TRUE(platform::GetMessage(message));
    EXPECT_FALSE(platform::BufferIsPlaying(*buffer->Buffer));
}

TEST_F(SoundTest, NotRiffWaveLeavesTheVariableUntouched) {
    auto bytes = MakeWave(WaveSpec{});
    // Byte 8 is the first letter of the WAVE mark, so the file is still RIFF and has its full
    // length but is of another kind.
    bytes[8] = 'X';
    Write("sound/bad.wav", bytes);
    SoundBuffer buffer = std::make_shared<TSoundBuffer>();
    // The copy shares the same object, so the comparison below checks identity: LoadWave must not
    // even replace it with an equal buffer.
    const SoundBuffer before = buffer;
    LoadWave("sound/bad.wav", buffer);
    EXPECT_EQ(buffer, before);
}

TEST_F(SoundTest, UnplayableFormatGivesAnEmptyVariable) {
    WaveSpec spec;
    spec.formatTag = 3;  // floating point
    Write("sound/float.wav", MakeWave(spec));
    SoundBuffer buffer = std::make_shared<TSoundBuffer>();
    LoadWave("sound/float.wav", buffer);
    // Unlike a file that is not a WAVE, an unplayable format clears the variable. Both play calls
    // must then accept the empty buffer and record nothing.
    EXPECT_FALSE(buffer);
    PlaySound(buffer);
    PlayUnlessPlaying(buffer);
    EXPECT_TRUE(CurrentTickEvents().Sounds.empty());
}

struct FatalCase {
    const char* name;
    // The bytes come from a function, so each file is built only when its own test runs.
    std::function<std::vector<std::uint8_t>()> file;
    int errorNumber;
    friend void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }
};

class FatalWave : public SoundTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(FatalWave, IsTheFatalReadErrorNamingTheFile) {
    const FatalCase& c = GetParam();
    // The missing case leaves the file unwritten, and its function is never called.
    if (c.errorNumber != IoErrorFileNotFound) Write("sound/broken.wav", c.file());
    SoundBuffer buffer;
    try {
        LoadWave("sound\\broken.wav", buffer);
        FAIL() << c.name << " loaded";
    } catch (const FatalReadError& error) {
        EXPECT_EQ(error.fileName(), "sound\\broken.wav");
        EXPECT_EQ(error.errorNumber(), c.errorNumber);
        EXPECT_NE(std::string(error.what()).find("sound\\broken.wav"), std::string::npos);
    }
    // The variable was empty before the call and must still be so after the exception.
    EXPECT_FALSE(buffer) << "nothing half-read is kept";
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, FatalWave,
    ::testing::Values(FatalCase{"missing", [] { return std::vector<std::uint8_t>{}; }, IoErrorFileNotFound},
                      FatalCase{"header cut", [] { return Cut(MakeWave(WaveSpec{}), 30); }, IoErrorReadPastEnd},
                      FatalCase{"short non-RIFF file", [] { return std::vector<std::uint8_t>(10, 'x'); },
                                IoErrorReadPastEnd},
                      FatalCase{"samples cut", [] { return Cut(MakeWave(WaveSpec{}), 100); }, IoErrorReadPastEnd},
                      FatalCase{"data size past the end",
                                [] {
                                    WaveSpec spec;
                                    // The header claims 134217727 bytes of samples, far more than
                                    // the file holds.
                                    spec.dataSizeOverride = 0x7FFFFFF;
                                    return MakeWave(spec);
                                },
                                IoErrorReadPastEnd},
                      FatalCase{"skipped chunk past the end",
                                [] {
                                    WaveSpec spec;
                                    spec.chunksBeforeData.push_back({"LIST", {}});
                                    auto bytes = MakeWave(spec);
                                    // The LIST header starts at byte 36, after 12 bytes of RIFF
                                    // header and 24 of format chunk, so its little-endian size
                                    // fills bytes 40 to 43. Setting the outer two gives
                                    // 0xFF0000FF, which is negative when taken as a signed 32-bit
                                    // number.
                                    bytes[40] = 0xFF;  // LIST size 0xFF...
                                    bytes[43] = 0xFF;
                                    return bytes;
                                },
                                IoErrorReadPastEnd},
                      FatalCase{"chunk header cut",
                                [] {
                                    WaveSpec spec;
                                    spec.chunksBeforeData.push_back({"LIST", {1, 2}});
                                    // 44 bytes reach the end of the LIST header and 2 more are its
                                    // content, so the cut leaves 5 of the 8 bytes of the next
                                    // chunk's header.
                                    return Cut(MakeWave(spec), 44 + 2 + 5);
                                },
                                IoErrorReadPastEnd}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in these names, and they must be
        // unique within the suite: "header cut" becomes "header_cut".
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(SoundTest, PlaySoundRestartsWhilePlayUnlessPlayingGoesOn) {
    Write("sound/a.wav", MakeWave(WaveSpec{}));
    Write("sound/b.wav", MakeWave(WaveSpec{}));
    SoundBuffer a, b;
    LoadWave("sound\\a.wav", a);
    LoadWave("sound\\b.wav", b);
    ASSERT_TRUE(a && b);

    PlaySound(a);
    PlaySound(a);  // restarts from the beginning
    PlayUnlessPlaying(b);
    PlayUnlessPlaying(b);  // goes on, no new start
    // The second start of a is still playing, so this call adds nothing and the count stays at 2.
    PlayUnlessPlaying(a);
    EXPECT_EQ(platform::BufferStartCount(*a->Buffer), 2u);
    EXPECT_EQ(platform::BufferStartCount(*b->Buffer), 1u);
    EXPECT_TRUE(platform::BufferIsPlaying(*a->Buffer));
    EXPECT_TRUE(platform::BufferIsPlaying(*b->Buffer)) << "different effects play together";
    // Five calls leave three entries, because an event is recorded for a real start only, restarts
    // included.
    EXPECT_EQ(CurrentTickEvents().Sounds, (std::vector<std::string>{"sound\\a.wav", "sound\\a.wav", "sound\\b.wav"}));
}

TEST_F(SoundTest, PlayUnlessPlayingStartsAgainOnceTheSoundEnded) {
    Write("sound/a.wav", MakeWave(WaveSpec{}));  // 100 ms
    SoundBuffer a;
    LoadWave("sound/a.wav", a);
    ASSERT_TRUE(a);
    // The headless clock advances 30 ms per tick of the window's timer.
    platform::Message message;
    PlayUnlessPlaying(a);
    for (int tick = 0; tick < 3; ++tick) ASSERT_TRUE(platform::GetMessage(message));
    PlayUnlessPlaying(a);
    EXPECT_EQ(platform::BufferStartCount(*a->Buffer), 1u) << "90 ms in, still playing";
    // The fourth tick brings the clock to 120 ms, past the sound's 100 ms.
    ASSERT_TRUE(platform::GetMessage(message));
    EXPECT_FALSE(platform::BufferIsPlaying(*a->Buffer));
    PlayUnlessPlaying(a);
    EXPECT_EQ(platform::BufferStartCount(*a->Buffer), 2u);
}

}  // namespace
