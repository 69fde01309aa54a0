#pragma once
// For the viewer's window tests: run the viewer's event handling until a
// condition holds.
#include <SDL.h>

#include <chrono>
#include <functional>

#include "scene/viewer/viewer.h"

namespace scene::viewer {

// Handles events until done holds; the deadline only bounds a failure.
inline bool EventsUntil(TGLViewer& viewer, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        viewer.ProcessEvents();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        SDL_Delay(5);
    }
}

}  // namespace scene::viewer
