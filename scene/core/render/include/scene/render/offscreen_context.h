#pragma once
// An OpenGL 3.3 core context without any window, through EGL's surfaceless
// platform (Mesa llvmpipe works with no display at all, so headless runs and
// CI need neither X nor xvfb). Drawing goes into a TRenderTarget.
#include <memory>
#include <string>

namespace scene::render {

class OffscreenContext {
public:
    // Throws std::runtime_error when no context can be made.
    OffscreenContext();
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    void MakeCurrent();
    std::string RendererName() const;

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace scene::render
