#pragma once
// Draws a UiDrawList over the 3D view: one vertex buffer per frame, a draw per run of quads that
// share a texture.
#include <string>
#include <vector>

#include "platform/render/UiDrawList.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlResources.h"
#include "platform/render/gl/GlStreamBuffer.h"

namespace vt {

class GlUiPass {
public:
    ~GlUiPass();
    bool init(bool gles, std::string& error);
    // Returns the number of draw calls.
    int draw(const UiDrawList& list, GlResources& resources, int screenW, int screenH);

private:
    struct Vertex {
        float pos[2];
        float uv[2];
        float color[4];
        float local[2];
        float shape[4];
        float clip[4];
    };
    GlProgram programs_[4];  // bit 0 rounded, bit 1 clipped
    GLuint vao_ = 0, ibo_ = 0;
    GlStreamBuffer vbo_;
    std::size_t indexCapacity_ = 0;
    std::vector<Vertex> vertices_;
};

}  // namespace vt
