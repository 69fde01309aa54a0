#pragma once
// A framebuffer of a fixed size with colour, 24-bit depth and 8-bit stencil.
#include "scene/formats/image.h"

namespace scene::render {

class RenderTarget {
public:
    RenderTarget(int width, int height);  // needs a current context
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    void Bind() const;
    int Width() const { return width_; }
    int Height() const { return height_; }
    unsigned Framebuffer() const { return framebuffer_; }
    // RGBA, rows from the top.
    formats::Image ReadPixels() const;

private:
    int width_;
    int height_;
    unsigned framebuffer_ = 0;
    unsigned colour_ = 0;
    unsigned depthStencil_ = 0;
};

}  // namespace scene::render
