/*
 * Holds one GL buffer, made by create and refilled by upload; an upload of zero bytes binds it but
 * keeps the old contents.
 */
#include "platform/render/gl/GlStreamBuffer.h"

namespace vt {

GlStreamBuffer::~GlStreamBuffer() {
    if (id_ && gl::DeleteBuffers) gl::DeleteBuffers(1, &id_);
}

void GlStreamBuffer::create(GLenum target) {
    target_ = target;
    gl::GenBuffers(1, &id_);
}

void GlStreamBuffer::upload(const void* data, std::size_t bytes) {
    gl::BindBuffer(target_, id_);
    if (bytes > 0) gl::BufferData(target_, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

}  // namespace vt
