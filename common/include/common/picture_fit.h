#pragma once
// Where a picture of fixed size lies in a window of any size, and which
// picture pixel a window point falls on. Plain integer geometry: the
// platform layers draw and map the pointer with the same rectangle.
#include <algorithm>

namespace common {

struct FitRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const FitRect&) const = default;
};

// The picture scaled by the largest whole number that fits the window (at
// least 1, so a window smaller than the picture crops it evenly), centred.
inline FitRect FitWholeScale(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return {};
    const int scale = std::max(1, std::min(windowWidth / pictureWidth, windowHeight / pictureHeight));
    const int w = pictureWidth * scale;
    const int h = pictureHeight * scale;
    return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

// The picture scaled as large as fits with its aspect kept, centred; the
// rest of the window shows black bars.
inline FitRect FitAspect(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return {};
    // Wider window than picture: full height, bars left and right.
    const long long widthAtFullHeight = static_cast<long long>(pictureWidth) * windowHeight / pictureHeight;
    if (widthAtFullHeight <= windowWidth) {
        const int w = static_cast<int>(widthAtFullHeight);
        return {(windowWidth - w) / 2, 0, w, windowHeight};
    }
    const int h = static_cast<int>(static_cast<long long>(pictureHeight) * windowWidth / pictureWidth);
    return {0, (windowHeight - h) / 2, windowWidth, h};
}

// The picture pixel under a window point; points on the bars give pixels
// beyond the picture's edges, as a pointer past the edge does.
inline void WindowPointToPicture(const FitRect& fit, int pictureWidth, int pictureHeight, int windowX, int windowY,
                                 int& pictureX, int& pictureY) {
    if (fit.width <= 0 || fit.height <= 0) {
        pictureX = windowX;
        pictureY = windowY;
        return;
    }
    // Floor division, so the pixel left of the picture is -1, not 0.
    auto floorDiv = [](long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    pictureX = static_cast<int>(floorDiv(static_cast<long long>(windowX - fit.x) * pictureWidth, fit.width));
    pictureY = static_cast<int>(floorDiv(static_cast<long long>(windowY - fit.y) * pictureHeight, fit.height));
}

// A window point on a picture pixel (its first, when the picture is scaled up).
inline void PicturePointToWindow(const FitRect& fit, int pictureWidth, int pictureHeight, int pictureX, int pictureY,
                                 int& windowX, int& windowY) {
    if (pictureWidth <= 0 || pictureHeight <= 0) {
        windowX = pictureX;
        windowY = pictureY;
        return;
    }
    // Rounded up: the first window point that maps back to this pixel.
    auto ceilDiv = [](long long a, long long b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); };
    windowX = fit.x + static_cast<int>(ceilDiv(static_cast<long long>(pictureX) * fit.width, pictureWidth));
    windowY = fit.y + static_cast<int>(ceilDiv(static_cast<long long>(pictureY) * fit.height, pictureHeight));
}

}  // namespace common
