#pragma once
// The web build's OpenGL: WebGL 2, which is OpenGL ES 3.0, through
// Emscripten's headers, under the name the renderer includes on the desktop
// (libepoxy's), so the renderer's sources are the same for both. What ES 3.0
// lacks is done another way where the renderer uses it (the shaders test GL_ES).
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cstring>

// Whether the context offers the named extension (as libepoxy's function of
// the same name answers on the desktop).
inline bool epoxy_has_gl_extension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (extension && std::strcmp(extension, name) == 0) return true;
    }
    return false;
}
