// Speed of the engine's drawing: a colour-keyed, clipped 32 x 32 blit
// against SDL2's own keyed blit on the same surfaces, and one full frame
// into the headless back buffer. Prints medians and the ratio.
#include <SDL.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <vector>

#include "Core_Graphic.h"
#include "GameMain.h"
#include "defs.h"
#include "platform/window.h"

namespace {

// CPU time of this thread, so that other programs on a busy machine do not
// count against the engine.
double ThreadMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

// Median over batches of the time of one call, in microseconds.
double MedianMicroseconds(int batches, int callsPerBatch, const std::function<void(int)>& call) {
    std::vector<double> times;
    for (int b = 0; b < batches; ++b) {
        const double start = ThreadMicroseconds();
        for (int i = 0; i < callsPerBatch; ++i) call(i);
        times.push_back((ThreadMicroseconds() - start) / callsPerBatch);
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// A 256 x 256 sheet of 32 x 32 cells with a magenta-keyed hole pattern.
void PaintSheet(std::uint16_t* pixels, int width, int height, std::uint16_t key) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = ((x / 4 + y / 4) % 3 == 0) ? key : static_cast<std::uint16_t>(x * 97 + y * 13);
}

struct SdlSurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// Positions that include clipped ones at every edge.
struct Spot {
    int x, y;
};
std::vector<Spot> Spots() {
    std::vector<Spot> spots;
    for (int i = 0; i < 64; ++i) spots.push_back({(i * 53) % 360 - 20, (i * 31) % 280 - 20});
    return spots;
}

}  // namespace

int main() {
    platform::InitPlatform(platform::PlatformOptions{true, false});
    MainWindow = platform::CreateMainWindow("bench", MainWindowProc);
    InitDisplay(MainWindow);
    AttachBackBuffer();
    InitGamma();

    const std::uint16_t key = platform::PackRgb565(255, 0, 255);
    Surface sheet = platform::CreateSurface(256, 256);
    PaintSheet(sheet->pixels.data(), 256, 256, key);
    sheet->hasColorKey = true;
    sheet->colorKey = key;

    std::unique_ptr<SDL_Surface, SdlSurfaceFree> sdlSheet(
        SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 16, SDL_PIXELFORMAT_RGB565));
    std::unique_ptr<SDL_Surface, SdlSurfaceFree> sdlBack(
        SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 16, SDL_PIXELFORMAT_RGB565));
    for (int y = 0; y < 256; ++y)
        std::copy_n(
            sheet->pixels.data() + y * 256, 256,
            reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(sdlSheet->pixels) + y * sdlSheet->pitch));
    SDL_SetColorKey(sdlSheet.get(), SDL_TRUE, key);

    const auto spots = Spots();
    const int batches = 21, calls = 20000;
    const double ours = MedianMicroseconds(batches, calls, [&](int i) {
        const Spot& s = spots[i & 63];
        const TRect cell{(i & 7) * 32, ((i >> 3) & 7) * 32, (i & 7) * 32 + 32, ((i >> 3) & 7) * 32 + 32};
        BltSprite(s.x, s.y, sheet, cell);
    });
    const double sdl = MedianMicroseconds(batches, calls, [&](int i) {
        const Spot& s = spots[i & 63];
        SDL_Rect cell{(i & 7) * 32, ((i >> 3) & 7) * 32, 32, 32};
        SDL_Rect at{s.x, s.y, 32, 32};
        SDL_BlitSurface(sdlSheet.get(), &cell, sdlBack.get(), &at);
    });
    std::printf("keyed clipped 32x32 blit: ours %.3f us, SDL_BlitSurface %.3f us, SDL/ours = %.2f (goal >= 1.5)\n",
                ours, sdl, sdl / ours);

    // One frame as the game draws it: clear, 120 tiles, 20 sprites, a fade
    // step, present.
    Surface sprite = platform::CreateSurface(32, 35);
    PaintSheet(sprite->pixels.data(), 32, 35, key);
    sprite->hasColorKey = true;
    sprite->colorKey = key;
    FadeInActive = 1;
    int scroll = 0;
    const double frame = MedianMicroseconds(41, 200, [&](int) {
        ClearBackBuffer(150, 100, 255);
        scroll = (scroll + 1) % 32;
        for (int t = 0; t < 120; ++t) {
            const TRect cell{(t & 7) * 32, ((t >> 3) & 7) * 32, (t & 7) * 32 + 32, ((t >> 3) & 7) * 32 + 32};
            BltSprite((t % 12) * 32 - scroll, (t / 12) * 24 - 8, sheet, cell);
        }
        for (int s = 0; s < 20; ++s) BltSprite(spots[s].x, spots[s].y, sprite, TRect{0, 0, 32, 35});
        if (!FadeInActive) FadeInActive = 1;
        FadeInStep();
        PresentFrame();
    });
    std::printf("full headless frame: median %.1f us (goal <= 100 us)\n", frame);

    ReleaseDisplay();
    platform::ShutdownPlatform();
    return 0;
}
