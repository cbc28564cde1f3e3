/*
 * Draws line segments in two passes over the same vertices: without a depth test at 0.3 of their
 * alpha, then depth tested at full alpha. init must succeed, with a context current, before draw.
 * The scene's depth must already be in the bound framebuffer, or nothing counts as hidden.
 */
#include "platform/render/gl/GlLinePass.h"

#include "platform/render/gl/GlShaders.h"

namespace vt {

GlLinePass::~GlLinePass() {
    // vao_ is still 0 if init failed early, and then no GL call is made.
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
}

bool GlLinePass::init(bool gles, std::string& error) {
    if (!program_.build("lines", shaders::lineVertex, shaders::lineFragment, gles, error)) return false;
    gl::GenVertexArrays(1, &vao_);
    gl::BindVertexArray(vao_);
    vbo_.create(GL_ARRAY_BUFFER);
    vbo_.bind();
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    gl::BindVertexArray(0);
    return true;
}

int GlLinePass::draw(const std::vector<DebugLineSegment>& lines, const ViewSetup& view) {
    if (lines.empty()) return 0;
    vertices_.clear();
    for (const DebugLineSegment& l : lines) {
        vertices_.push_back({{l.from.x, l.from.y, l.from.z}, {l.color.r, l.color.g, l.color.b, l.color.a}});
        vertices_.push_back({{l.to.x, l.to.y, l.to.z}, {l.color.r, l.color.g, l.color.b, l.color.a}});
    }
    program_.use();
    program_.setMatrix("uViewProj", view.viewProjection.m);
    gl::BindVertexArray(vao_);
    vbo_.upload(vertices_.data(), vertices_.size() * sizeof(Vertex));
    gl::Enable(GL_BLEND);
    // Colour blends by alpha, while the target's own alpha is kept.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Lines test depth but don't write it, so they can't hide each other.
    gl::DepthMask(GL_FALSE);
    // Hidden parts faintly first, then the visible parts at full strength.
    for (std::size_t i = 0; i < vertices_.size(); ++i) vertices_[i].color[3] *= 0.3f;
    vbo_.upload(vertices_.data(), vertices_.size() * sizeof(Vertex));
    gl::Disable(GL_DEPTH_TEST);
    gl::DrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices_.size()));
    // Undoes the fading: 0.5 went to 0.15 and returns to 0.5. Visible parts get both passes,
    // covering about 0.575 in all.
    for (std::size_t i = 0; i < vertices_.size(); ++i) vertices_[i].color[3] /= 0.3f;
    vbo_.upload(vertices_.data(), vertices_.size() * sizeof(Vertex));
    gl::Enable(GL_DEPTH_TEST);
    // Equal depth passes too, so a line lying exactly on a surface can show.
    gl::DepthFunc(GL_LEQUAL);
    gl::DrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices_.size()));
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::BindVertexArray(0);
    return 2;
}

}  // namespace vt
