#pragma once
// A linked vertex-and-fragment shader program and its uniform locations.
// Compile or link errors throw with the driver's log.
#include <functional>
#include <map>
#include <string>

#include <epoxy/gl.h>

namespace scene::render {

class GlProgram {
public:
    GlProgram(const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint Id() const { return program_; }
    // -1 for a name the program does not use (asked of the driver once;
    // later look-ups compare the name in place and allocate nothing).
    GLint Uniform(const char* name);

private:
    GLuint program_ = 0;
    std::map<std::string, GLint, std::less<>> uniforms_;
};

}  // namespace scene::render
