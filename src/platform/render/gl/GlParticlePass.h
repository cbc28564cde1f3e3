#pragma once
// Particle effects as camera-facing quads, one instanced draw per effect, far effects first.
#include <string>
#include <vector>

#include "platform/render/RenderFrame.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlStreamBuffer.h"

namespace vt {

class GlParticlePass {
public:
    ~GlParticlePass();
    bool init(bool gles, std::string& error);
    void draw(const RenderFrame& frame, const ViewSetup& view, RenderStats& stats);

private:
    struct Instance {
        float posSize[4];
        float color[4];
        float velRot[4];
    };
    GlProgram programs_[3];  // by shape: soft, disc, square
    GLuint vao_ = 0, quad_ = 0;
    GlStreamBuffer instances_;
    std::vector<Instance> data_;
};

}  // namespace vt
