#pragma once
// A vertex or index buffer refilled every frame. Each fill gets fresh storage, so it never waits
// for draws still reading the old data (overwriting in place made llvmpipe flush its scene).
#include <cstddef>

#include "platform/render/gl/GlApi.h"

namespace vt {

class GlStreamBuffer {
public:
    GlStreamBuffer() = default;
    ~GlStreamBuffer();
    GlStreamBuffer(const GlStreamBuffer&) = delete;
    GlStreamBuffer& operator=(const GlStreamBuffer&) = delete;

    void create(GLenum target);
    // Binds the buffer and fills it with `bytes` bytes.
    void upload(const void* data, std::size_t bytes);
    void bind() const { gl::BindBuffer(target_, id_); }
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
    GLenum target_ = GL_ARRAY_BUFFER;
};

}  // namespace vt
