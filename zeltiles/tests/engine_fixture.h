#pragma once
// Small pictures, sounds and game folders made by the engine's tests, and a
// headless display to draw into.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/surface.h"

namespace enginetest {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

using PixelFunction = std::function<Rgb(int x, int y)>;

// Uncompressed bitmaps, stored bottom-up as usual.
std::vector<std::uint8_t> MakeBmp24(int width, int height, const PixelFunction& pixel);
std::vector<std::uint8_t> MakeBmp32(int width, int height, const PixelFunction& pixel);
// 8-bit with a palette; pixel gives the palette index.
std::vector<std::uint8_t> MakeBmp8(int width, int height, const std::vector<Rgb>& palette,
                                   const std::function<std::uint8_t(int x, int y)>& index);

struct WaveSpec {
    std::uint16_t formatTag = 1;
    std::uint16_t channels = 1;
    std::uint32_t samplesPerSec = 22050;
    std::uint16_t bitsPerSample = 8;
    std::uint16_t headerBlockAlign = 1;       // as written, maybe wrong
    std::uint32_t headerBytesPerSec = 22050;  // as written, maybe wrong
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> chunksBeforeData;
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(2205, 128);  // 0.1 s of silence
    std::int64_t dataSizeOverride = -1;                                     // >= 0: the size written in the data header
};
std::vector<std::uint8_t> MakeWave(const WaveSpec& spec);

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A folder with the fourteen pictures in data/ and the twelve sounds in
// sound/. The splash picture is 160 x 120, pure red with a magenta frame.
void WriteEngineGameFolder(const std::filesystem::path& folder);

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Starts the headless platform with a window and the display's back
// buffer and gamma ready; shuts it all down at the end.
class HeadlessDisplay {
public:
    explicit HeadlessDisplay(const std::filesystem::path& gameFolder = ".");
    ~HeadlessDisplay();
    HeadlessDisplay(const HeadlessDisplay&) = delete;
    HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;
};

// Reads back-buffer pixel (x, y) as RGB565.
std::uint16_t BackPixel(int x, int y);

// A sheet whose every pixel tells where it came from: (y << 8) | x, plus 2
// so that no pixel equals a background of 0 or 1.
platform::Surface MakeNumberedSheet(int width, int height);

struct RunResult {
    int exitCode = -1;
    std::string stdoutText;
    std::string stderrText;
};

// Runs the program headless with --data gameFolder and the arguments, in
// workFolder (where relative output paths land).
RunResult RunGame(const std::filesystem::path& program, const std::filesystem::path& workFolder,
                  const std::filesystem::path& gameFolder, const std::string& arguments);

std::string ReadText(const std::filesystem::path& path);
std::vector<std::string> ReadLines(const std::filesystem::path& path);

}  // namespace enginetest
