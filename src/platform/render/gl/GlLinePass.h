#pragma once
// The debug view's lines, drawn over a camera's view: bright where nothing covers them, faint
// behind other surfaces.
#include <string>
#include <vector>

#include "platform/render/RenderFrame.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlStreamBuffer.h"

namespace vt {

class GlLinePass {
public:
    ~GlLinePass();
    bool init(bool gles, std::string& error);
    // Returns the number of draw calls.
    int draw(const std::vector<DebugLineSegment>& lines, const ViewSetup& view);

private:
    struct Vertex {
        float pos[3];
        float color[4];
    };
    GlProgram program_;
    GLuint vao_ = 0;
    GlStreamBuffer vbo_;
    std::vector<Vertex> vertices_;
};

}  // namespace vt
