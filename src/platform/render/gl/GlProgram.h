#pragma once
// A linked shader program with cached uniform locations. Sources are written once for both
// GLSL 3.30 core and GLSL ES 3.00; the version line and precision are prepended here.
#include <string>
#include <unordered_map>

#include "platform/render/gl/GlApi.h"

namespace vt {

class GlProgramCache;

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // The cache programs are linked from and saved to (null: always compile). The renderer sets
    // it for its context while it lives.
    static void setCache(GlProgramCache* cache);

    // `defines` ("#define TEXTURED\n...") goes after the version line of both stages.
    bool build(const char* name, const char* vertex, const char* fragment, bool gles, std::string& error,
               const std::string& defines = "");
    void use() const { gl::UseProgram(id_); }
    GLint uniform(const char* name);
    GLuint id() const { return id_; }

    void set(const char* n, int v) { gl::Uniform1i(uniform(n), v); }
    void set(const char* n, float v) { gl::Uniform1f(uniform(n), v); }
    void set(const char* n, float x, float y) { gl::Uniform2f(uniform(n), x, y); }
    void set(const char* n, float x, float y, float z) { gl::Uniform3f(uniform(n), x, y, z); }
    void set(const char* n, float x, float y, float z, float w) { gl::Uniform4f(uniform(n), x, y, z, w); }
    void setMatrix(const char* n, const float* m) { gl::UniformMatrix4fv(uniform(n), 1, GL_FALSE, m); }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace vt
