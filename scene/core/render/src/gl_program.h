/*
 * Declares the owner of one OpenGL program; copying is barred because two owners would delete the
 * same id.
 */
#pragma once
// Compiling the shader program and finding its uniforms.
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
    GLint Uniform(const char* name);

private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace scene::render
