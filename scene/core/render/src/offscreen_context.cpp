/*
 * Opens an EGL display that has no screen behind it, creates a 3.3 core context on it and makes
 * that current, throwing with the step that failed. The context has no surface and so no default
 * framebuffer: drawing needs a framebuffer object bound first.
 */
#include "scene/render/offscreen_context.h"

#include <stdexcept>

#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace scene::render {

OffscreenContext::OffscreenContext() {
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) throw std::runtime_error("EGL: no surfaceless display");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) throw std::runtime_error("EGL: cannot initialise the display");
    display_ = display;
    // EGL creates OpenGL ES contexts unless told otherwise, so this must come before
    // eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API)) throw std::runtime_error("EGL: no desktop OpenGL");
    const EGLint contextAttributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // No config is needed to describe a surface's pixels, since the context is never given a
    // surface.
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        eglTerminate(display);
        throw std::runtime_error("EGL: cannot create an OpenGL 3.3 core context");
    }
    context_ = context;
    MakeCurrent();
}

OffscreenContext::~OffscreenContext() {
    auto display = static_cast<EGLDisplay>(display_);
    // Released first, because EGL puts off destroying a context for as long as it is current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, static_cast<EGLContext>(context_));
    // No eglTerminate: it unloads the driver, and the driver's own small
    // leaks would then be reported without names the suppressions can match.
}

void OffscreenContext::MakeCurrent() {
    if (!eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                        static_cast<EGLContext>(context_)))
        throw std::runtime_error("EGL: cannot make the context current");
}

std::string OffscreenContext::RendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

}  // namespace scene::render

#if defined(__SANITIZE_ADDRESS__)
// Mesa keeps a few allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer calls this function by its name and ignores leaks whose call stack matches one
    // of these patterns.
    return "leak:libgallium\nleak:libEGL_mesa\nleak:libglapi\nleak:dri\nleak:libLLVM\nleak:libexpat\n";
}
#endif
