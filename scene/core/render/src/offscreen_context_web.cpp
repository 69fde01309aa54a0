// A page draws into its canvas: there is no context without one. --headless
// is for tests and CI, which drive the page in a headless browser instead.
#include "scene/render/offscreen_context.h"

#include <stdexcept>

namespace scene::render {

OffscreenContext::OffscreenContext() {
    throw std::runtime_error("--headless (offscreen drawing) is not available in a web page");
}

OffscreenContext::~OffscreenContext() = default;

void OffscreenContext::MakeCurrent() {}

std::string OffscreenContext::RendererName() const { return {}; }

}  // namespace scene::render
