/*
 * Turns a pair of GLSL sources into a linked program, from the program cache when it has one and
 * by compiling otherwise. build() puts the version line and defines before both stages, asks the
 * cache, and after a fresh link hands the result back to be saved. The cache pointer is shared by
 * all programs and not owned here. The set functions go through uniform() and write to the program
 * in use, so use() has to come before them.
 */
#include "platform/render/gl/GlProgram.h"

#include <vector>

#include "platform/render/gl/GlProgramCache.h"

namespace vt {

namespace {

GlProgramCache* gCache = nullptr;

// Returns 0 with the driver's log in `error` on failure; build() then puts the program's name in
// front. On success the caller owns the shader.
GLuint compile(GLenum type, const std::string& src, std::string& error) {
    GLuint s = gl::CreateShader(type);
    const char* p = src.c_str();
    gl::ShaderSource(s, 1, &p, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        gl::GetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so that log.data() is a valid empty string when the driver has
        // no log.
        std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
        gl::GetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

void GlProgram::setCache(GlProgramCache* cache) { gCache = cache; }

GlProgram::~GlProgram() {
    if (id_ && gl::DeleteProgram) gl::DeleteProgram(id_);
}

bool GlProgram::build(const char* name, const char* vertex, const char* fragment, bool gles, std::string& error,
                      const std::string& defines) {
    std::string head = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                              "precision mediump sampler2DShadow;\n"
                            : "#version 330 core\n";
    head += defines;
    const std::string vsSource = head + vertex, fsSource = head + fragment;
    // The lookup uses the complete sources, header and defines included, so variants such as
    // "#define SHAPE 0" and "#define SHAPE 1" are kept apart. A result of 0 falls through to
    // compiling.
    if (gCache && (id_ = gCache->load(vsSource, fsSource))) return true;
    GLuint vs = compile(GL_VERTEX_SHADER, vsSource, error);
    if (!vs) return error = std::string(name) + ": " + error, false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fsSource, error);
    if (!fs) {
        gl::DeleteShader(vs);
        return error = std::string(name) + ": " + error, false;
    }
    id_ = gl::CreateProgram();
    gl::AttachShader(id_, vs);
    gl::AttachShader(id_, fs);
    // The hint only takes effect at the next link, so it must come before LinkProgram.
    if (gCache) gCache->prepareForSave(id_);
    gl::LinkProgram(id_);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = 0;
    gl::GetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        gl::GetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
        gl::GetProgramInfoLog(id_, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(name) + ": link: " + log.data();
        gl::DeleteProgram(id_);
        // Back to 0, so the destructor does not delete the program a second time.
        id_ = 0;
        return false;
    }
    if (gCache) gCache->save(id_, vsSource, fsSource);
    return true;
}

// Asks the driver once per name. A name the program does not use gives -1, which is kept too; GL
// silently ignores writes to location -1, so callers may set uniforms a variant lacks.
GLint GlProgram::uniform(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    GLint loc = gl::GetUniformLocation(id_, name);
    locations_.emplace(name, loc);
    return loc;
}

}  // namespace vt
