#include "platform/render/gl/GlSkyPass.h"

#include <cmath>

#include "platform/render/gl/GlShaders.h"

namespace vt {

GlSkyPass::~GlSkyPass() {
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
}

bool GlSkyPass::init(bool gles, std::string& error) {
    if (!program_.build("sky", shaders::skyVertex, shaders::skyFragment, gles, error)) return false;
    gl::GenVertexArrays(1, &vao_);  // core profiles draw nothing without one
    return true;
}

void GlSkyPass::draw(const RenderFrame& frame, const ViewSetup& view, float time) {
    const Material& m = *frame.skybox;
    program_.use();
    float ty = view.orthographic ? 0.6f : std::tan(view.fieldOfView * kDeg2Rad * 0.5f);
    float tx = ty * view.aspect;
    program_.set("uForward", view.forward.x, view.forward.y, view.forward.z);
    program_.set("uRight", view.right.x * tx, view.right.y * tx, view.right.z * tx);
    program_.set("uUp", view.up.x * ty, view.up.y * ty, view.up.z * ty);
    auto color = [&](const char* uniform, const char* key, Color fallback) {
        Color c = m.getColor(key, fallback);
        program_.set(uniform, c.r, c.g, c.b);
    };
    color("uTop", "top", {0.22f, 0.47f, 0.82f, 1});
    color("uHorizon", "horizon", {0.78f, 0.89f, 0.98f, 1});
    color("uBottom", "bottom", {0.55f, 0.62f, 0.58f, 1});
    color("uSun", "sun", {1, 0.96f, 0.85f, 1});
    color("uClouds", "clouds", {1, 1, 1, 1});
    color("uHills", "hills", {0.45f, 0.6f, 0.62f, 1});
    // The sun sits where the scene's sun light comes from, unless the sky says otherwise.
    Vec3 sd = frame.light.hasSun ? frame.light.sunDirection : Vec3{0.3f, -0.5f, 0.8f};
    if (m.hasProperty("sunX")) sd = Vec3{m.getFloat("sunX", 0), m.getFloat("sunY", -0.5f), m.getFloat("sunZ", 1)};
    sd = sd.normalized();
    program_.set("uSunDir", sd.x, sd.y, sd.z);
    program_.set("uParams", m.getFloat("horizonBlend", 0.35f), m.getFloat("sunSize", 0.035f), m.getFloat("cloudCover", 0),
                 m.getFloat("hillHeight", 0));
    program_.set("uTime", time);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(vao_);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_CULL_FACE);
}

}  // namespace vt
