// Windows has no surfaceless context: OpenGL there needs a window, and a
// player never asks for a run without one. --headless is for tests and CI,
// which run the Windows programs in a window (under Wine) instead.
#include "scene/render/offscreen_context.h"

#include <stdexcept>

namespace scene::render {

OffscreenContext::OffscreenContext() {
    throw std::runtime_error("--headless (offscreen drawing) is not available on Windows; run with --window instead");
}

OffscreenContext::~OffscreenContext() = default;

void OffscreenContext::MakeCurrent() {}

std::string OffscreenContext::RendererName() const { return {}; }

}  // namespace scene::render
