#pragma once
// The sky background: the sky material's gradient on a dome, the sun, drifting clouds and two
// layers of distant hills, drawn where no mesh covered the screen.
#include <string>
#include <vector>

#include "platform/render/RenderFrame.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlStreamBuffer.h"

namespace vt {

class GlSkyPass {
public:
    ~GlSkyPass();
    bool init(bool gles, std::string& error);
    void draw(const RenderFrame& frame, const ViewSetup& view, float time);

private:
    struct Vertex {
        float dir[3];
        float color[4];
        float shape[3];
    };
    void vertex(Vec3 dir, Color c, float sx = 0, float sy = 0, float hardness = 1);
    void quad(std::size_t a);  // indices for the four vertices starting at a
    void sprite(Vec3 center, float radiusDeg, float stretch, Color c, float hardness);

    GlProgram dome_, sprites_;
    GLuint vao_ = 0;
    GlStreamBuffer vbo_, ibo_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace vt
