/*
 * Builds the engine tests' input and gives them an engine to run it on. Bitmaps and waves are put
 * together byte by byte in memory, then written into a game folder that a headless display in this
 * process or a separately started program can use. The display works on the engine's global state,
 * so one should be destroyed before the next is made, and a temporary folder should outlive the
 * display that reads from it. Small readers hand back pixels, text and exit codes for the checks.
 */
#include "engine_fixture.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include "Core_Graphic.h"
#include "Core_Sound.h"
#include "GameMain.h"
#include "defs.h"
#include "level_file.h"
#include "platform/paths.h"
#include "platform/window.h"

namespace enginetest {

namespace {

// Appends the low byte first, whatever the host's byte order: Put(out, 54, 4) adds 36 00 00 00 in
// hexadecimal. At most 4 bytes may be asked for, since a longer shift would exceed the 32-bit
// value.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Adds the bare characters, with neither a length nor a terminating zero.
void PutTag(std::vector<std::uint8_t>& out, const std::string& tag) { out.insert(out.end(), tag.begin(), tag.end()); }

// Writes the 14-byte file header and the 40-byte info header, and nothing after them. The caller
// must append exactly paletteEntries entries of 4 bytes and then pixelBytes of pixels, or the
// sizes written here are wrong. Pixels start at byte 54 without a palette and at byte 62 with two
// entries.
std::vector<std::uint8_t> BmpHeaders(int width, int height, int bits, std::uint32_t paletteEntries,
                                     std::uint32_t pixelBytes) {
    std::vector<std::uint8_t> out;
    const std::uint32_t offset = 14 + 40 + paletteEntries * 4;
    PutTag(out, "BM");
    Put(out, offset + pixelBytes, 4);
    Put(out, 0, 4);
    Put(out, offset, 4);
    Put(out, 40, 4);
    Put(out, static_cast<std::uint32_t>(width), 4);
    // A positive height means that the bottom row is stored first, which is why the makers below
    // count y downwards.
    Put(out, static_cast<std::uint32_t>(height), 4);
    Put(out, 1, 2);
    Put(out, static_cast<std::uint32_t>(bits), 2);
    Put(out, 0, 4);
    Put(out, pixelBytes, 4);
    Put(out, 2835, 4);
    Put(out, 2835, 4);
    Put(out, paletteEntries, 4);
    Put(out, 0, 4);
    return out;
}

// Expects 24 or 32 bits. Rows are rounded up to a multiple of 4 bytes: width 9 at 24 bits gives
// (27 + 3) / 4 * 4 = 28.
std::vector<std::uint8_t> MakeTrueColourBmp(int width, int height, int bits, const PixelFunction& pixel) {
    const int bytesPerPixel = bits / 8;
    const int stride = (width * bytesPerPixel + 3) / 4 * 4;
    auto out = BmpHeaders(width, height, bits, 0, static_cast<std::uint32_t>(stride * height));
    for (int y = height - 1; y >= 0; --y) {
        std::size_t rowStart = out.size();
        for (int x = 0; x < width; ++x) {
            const Rgb c = pixel(x, y);
            // The format stores blue first; a 32-bit pixel gets a zero fourth byte.
            out.insert(out.end(), {c.b, c.g, c.r});
            if (bits == 32) out.push_back(0);
        }
        // Pads the row with zeros up to the stride. Measuring from rowStart keeps the header's
        // length out of the sum.
        out.resize(rowStart + stride, 0);
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> MakeBmp24(int width, int height, const PixelFunction& pixel) {
    return MakeTrueColourBmp(width, height, 24, pixel);
}

std::vector<std::uint8_t> MakeBmp32(int width, int height, const PixelFunction& pixel) {
    return MakeTrueColourBmp(width, height, 32, pixel);
}

// The palette follows the headers directly, as blue, green, red and a zero. The index function
// must return values below palette.size(); this is not checked here.
std::vector<std::uint8_t> MakeBmp8(int width, int height, const std::vector<Rgb>& palette,
                                   const std::function<std::uint8_t(int, int)>& index) {
    const int stride = (width + 3) / 4 * 4;
    auto out = BmpHeaders(width, height, 8, static_cast<std::uint32_t>(palette.size()),
                          static_cast<std::uint32_t>(stride * height));
    for (const Rgb& c : palette) out.insert(out.end(), {c.b, c.g, c.r, 0});
    for (int y = height - 1; y >= 0; --y) {
        std::size_t rowStart = out.size();
        for (int x = 0; x < width; ++x) out.push_back(index(x, y));
        out.resize(rowStart + stride, 0);
    }
    return out;
}

// Header fields are written exactly as the spec gives them, even if they contradict each other, so
// that tests can produce wrong headers. Extra chunks go between the format and the data, where a
// reader has to skip them to find the sound.
std::vector<std::uint8_t> MakeWave(const WaveSpec& spec) {
    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    Put(out, 0, 4);  // filled below
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put(out, 16, 4);
    Put(out, spec.formatTag, 2);
    Put(out, spec.channels, 2);
    Put(out, spec.samplesPerSec, 4);
    Put(out, spec.headerBytesPerSec, 4);
    Put(out, spec.headerBlockAlign, 2);
    Put(out, spec.bitsPerSample, 2);
    for (const auto& [name, body] : spec.chunksBeforeData) {
        PutTag(out, name);
        Put(out, static_cast<std::uint32_t>(body.size()), 4);
        out.insert(out.end(), body.begin(), body.end());
    }
    PutTag(out, "data");
    // An override changes only the size claimed in the data header; the bytes that follow stay the
    // same.
    Put(out,
        spec.dataSizeOverride >= 0 ? static_cast<std::uint32_t>(spec.dataSizeOverride)
                                   : static_cast<std::uint32_t>(spec.data.size()),
        4);
    out.insert(out.end(), spec.data.begin(), spec.data.end());
    // The RIFF size leaves out its own 8-byte header and is known only now. The default spec gives
    // 12 + 24 + 8 + 2205 = 2249 bytes, so 2241 is written over the placeholder at byte 4.
    const auto riffSize = static_cast<std::uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(riffSize >> (8 * i));
    return out;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened fails this check too, because writing to it leaves the
    // stream in an error state.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteEngineGameFolder(const std::filesystem::path& folder) {
    const Rgb magenta{255, 0, 255};
    // The inner function copies what it uses, since colour is gone once plain returns. Pixels
    // whose x + y is a multiple of 7 become magenta, so these pictures contain the key colour,
    // starting at (0, 0).
    const auto plain = [&](Rgb colour) { return [=](int x, int y) { return (x + y) % 7 == 0 ? magenta : colour; }; };
    WriteFile(folder / "data/brelvant.bmp", MakeBmp24(160, 120, [&](int x, int y) {
                  return (x == 0 || y == 0 || x == 159 || y == 119) ? magenta : Rgb{255, 0, 0};
              }));
    WriteFile(folder / "data/logo.bmp", MakeBmp24(320, 100, plain({0, 200, 60})));
    WriteFile(folder / "data/star.bmp", MakeBmp24(195, 15, plain({255, 255, 0})));
    WriteFile(folder / "data/font.bmp", MakeBmp24(128, 32, [](int x, int y) {
                  return (x % 8 == 3 || y % 8 == 3) ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
              }));
    const char* others[] = {"digits",  "tiles", "bar",        "lives",   "score",
                            "crystal", "cubes", "bonusflyer", "powerup", "boss"};
    // Gives each picture its own red value, from 40 for the first to 220 for the tenth. A twelfth
    // name would reach 260 and wrap in the cast to eight bits.
    int shade = 40;
    for (const char* name : others) {
        WriteFile(folder / "data" / (std::string(name) + ".bmp"),
                  MakeBmp24(32, 32, plain({static_cast<std::uint8_t>(shade), 80, 160})));
        shade += 20;
    }
    const char* sounds[] = {"LevelDone",     "Vorhang",      "Z_shot_laser",   "Z_arrive",
                            "extra_diamant", "extra_live",   "Z_fall_landing", "explo_short",
                            "Z_hit",         "extra_energy", "extra_laser",    "explo_normal"};
    for (const char* name : sounds) WriteFile(folder / "sound" / (std::string(name) + ".wav"), MakeWave(WaveSpec{}));
    // The title's logo and the first level, both empty.
    WriteFile(folder / "levels/logo.tl", EncodeLevelFile(TLevelFileData{}));
    WriteFile(folder / "levels/level1.tl", EncodeLevelFile(TLevelFileData{}));
}

TempDir::TempDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("zeltiles-test-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

// The overload with an error code reports failure without throwing, as a destructor must not
// throw; a folder that cannot be removed is simply left behind.
TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

namespace {
// The game's window procedure without the title level's loading at
// creation, so a display needs no game folder.
std::intptr_t DisplayWindowProc(platform::WindowHandle window, platform::MessageKind kind, std::uintptr_t param) {
    // Creation does not reach MainWindowProc, so the timer is started here; other messages go
    // through unchanged.
    if (kind == platform::MessageKind::Create) {
        platform::SetTimer(window, 1, 30);
        return 0;
    }
    return MainWindowProc(window, kind, param);
}
}  // namespace

// The order matters: the platform comes first, the display needs the window, and the back buffer
// is attached once the display exists.
HeadlessDisplay::HeadlessDisplay(const std::filesystem::path& gameFolder) {
    platform::InitPlatform(platform::PlatformOptions{true, false});
    platform::SetGameFolder(gameFolder.string());
    ResetTickDispatcher();
    MainWindow = platform::CreateMainWindow("test", DisplayWindowProc);
    InitDisplay(MainWindow);
    AttachBackBuffer();
    InitGamma();
    // The fade variables are globals that outlive a display. A test that stops in the middle of a
    // fade, with FadeStep at 62 for instance, would otherwise change the next one's result.
    FadeOutActive = FadeInActive = 0;
    FadeStep = 64;
}

// Releases what the engine holds before shutting down the platform beneath it. Resetting the
// window and the game folder keeps later tests from using a closed window or a deleted folder.
HeadlessDisplay::~HeadlessDisplay() {
    ReleaseSharedState();
    ReleaseSound();
    ReleaseDisplay();
    platform::ShutdownPlatform();
    ResetTickDispatcher();
    MainWindow = nullptr;
    platform::SetGameFolder(".");
}

// Does not check the range: x and y must lie on the screen and a display must exist.
std::uint16_t BackPixel(int x, int y) {
    const Surface back = BackBuffer();
    return back->pixels[static_cast<std::size_t>(y) * back->width + x];
}

// Pixel (17, 3) holds 3 * 256 + 17 + 2 = 787. Sides of at most 255 keep the values distinct and
// within 16 bits.
platform::Surface MakeNumberedSheet(int width, int height) {
    platform::Surface sheet = platform::CreateSurface(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) sheet->pixels[y * width + x] = static_cast<std::uint16_t>(((y << 8) | x) + 2);
    return sheet;
}

// A missing file reads as an empty string, so a check on the text cannot tell it from an empty
// file.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The command changes to workFolder before anything else, so the paths should be absolute. They
// are quoted to survive spaces, while the arguments are not, so that one string can carry several.
// If the change of folder fails, the program does not run and the exit code is the shell's.
RunResult RunGame(const std::filesystem::path& program, const std::filesystem::path& workFolder,
                  const std::filesystem::path& gameFolder, const std::string& arguments) {
    const auto out = workFolder / "stdout.txt", err = workFolder / "stderr.txt";
    const std::string command = "cd '" + workFolder.string() + "' && '" + program.string() + "' --headless --data '" +
                                gameFolder.string() + "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() +
                                "'";
    const int status = std::system(command.c_str());
    RunResult result;
#if defined(_WIN32)
    result.exitCode = status;  // the program's own exit code
#else
    // The raw status also says how the process ended, so the code is extracted only after a normal
    // exit; otherwise -1 is reported.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    result.stdoutText = ReadText(out);
    result.stderrText = ReadText(err);
    return result;
}

}  // namespace enginetest
