#pragma once
// A linked vertex-and-fragment shader program and its uniform locations.
// Compile or link errors throw with the driver's log.
#include <string>
#include <unordered_map>

#include <epoxy/gl.h>

namespace scene::render {

class GlProgram {
public:
    GlProgram(const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint Id() const { return program_; }
    // -1 for a name the program does not use (looked up once).
    GLint Uniform(const char* name);

private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace scene::render
