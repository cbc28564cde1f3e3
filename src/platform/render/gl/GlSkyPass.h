#pragma once
// The sky background: a gradient from the sky material's colours, clouds, hills, the sun.
#include <string>

#include "platform/render/RenderFrame.h"
#include "platform/render/gl/GlProgram.h"

namespace vt {

class GlSkyPass {
public:
    ~GlSkyPass();
    bool init(bool gles, std::string& error);
    // Drawn after the opaque meshes, at the far plane, only where nothing was drawn.
    void draw(const RenderFrame& frame, const ViewSetup& view, float time);

private:
    GlProgram program_;
    GLuint vao_ = 0;
};

}  // namespace vt
