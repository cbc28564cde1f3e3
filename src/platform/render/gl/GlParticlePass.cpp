/*
 * Draws each particle effect of a view with one instanced call over a shared four-corner quad.
 * init() must succeed first: it builds one program per shape and the vertex array. draw() then
 * sorts the effects far to near, sets the per-view uniforms on all programs, and for each effect
 * refills data_, uploads it to instances_ and draws. It ends with depth writes and culling on and
 * blending off, whatever they were before.
 */
#include "platform/render/gl/GlParticlePass.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/gl/GlScenePass.h"
#include "platform/render/gl/GlShaders.h"

namespace vt {

GlParticlePass::~GlParticlePass() {
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
    if (quad_) gl::DeleteBuffers(1, &quad_);
}

bool GlParticlePass::init(bool gles, std::string& error) {
    // The shape number becomes SHAPE in both stages and is the index draw() picks by texture name.
    // A failure here leaves vao_ and quad_ at 0, which the destructor skips.
    for (int shape = 0; shape < 3; ++shape)
        if (!programs_[shape].build("particles", shaders::particleVertex, shaders::particleFragment, gles, error,
                                    "#define SHAPE " + std::to_string(shape) + "\n"))
            return false;
    // Two floats (8 bytes) per corner, in order round the edge, so that a triangle fan covers the
    // square with corners 0-1-2 and 0-2-3.
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    gl::GenVertexArrays(1, &vao_);
    gl::BindVertexArray(vao_);
    gl::GenBuffers(1, &quad_);
    gl::BindBuffer(GL_ARRAY_BUFFER, quad_);
    gl::BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    instances_.create(GL_ARRAY_BUFFER);
    instances_.bind();
    for (GLuint a = 1; a <= 3; ++a) {
        gl::EnableVertexAttribArray(a);
        // Divisor 1 advances the attribute once per particle instead of once per corner, so all
        // four corners read the same Instance.
        gl::VertexAttribDivisor(a, 1);
    }
    gl::BindVertexArray(0);
    return true;
}

void GlParticlePass::draw(const RenderFrame& frame, const ViewSetup& view, RenderStats& stats) {
    if (view.particles.empty()) return;
    std::vector<std::pair<float, const ParticleSystem*>> order;
    // The sort key is depth along the view direction, not straight-line distance: with forward (0,
    // 0, 1), an offset of (3, 0, 4) gives 4, not 5.
    for (const ParticleSystem* p : view.particles)
        order.push_back({dot(p->transform().position() - view.position, view.forward), p});
    // Blending needs the farthest effect first. Effects of equal depth keep their order in
    // view.particles.
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });

    for (GlProgram& p : programs_) {
        p.use();
        p.setMatrix("uViewProj", view.viewProjection.m);
        p.set("uCamRight", view.right.x, view.right.y, view.right.z);
        p.set("uCamUp", view.up.x, view.up.y, view.up.z);
        p.set("uCamPos", view.position.x, view.position.y, view.position.z);
        p.set("uFogColor", frame.fog.color.r, frame.fog.color.g, frame.fog.color.b);
        p.set("uFog", frame.fog.start, frame.fog.end, frame.fog.enabled ? 1.0f : 0.0f);
    }
    // Smoke and dust take the scene's light; glowing particles are their own light.
    const LightSetup& l = frame.light;
    // A channel with sky 0.5 and sun 1.0 gives 0.35 + 0.45 = 0.8; sky 1.0 and sun 2.0 would give
    // 1.6 and is capped at 1.2.
    Color lit{clampf(l.ambientSky.r * 0.7f + l.sunColor.r * 0.45f, 0, 1.2f),
              clampf(l.ambientSky.g * 0.7f + l.sunColor.g * 0.45f, 0, 1.2f),
              clampf(l.ambientSky.b * 0.7f + l.sunColor.b * 0.45f, 0, 1.2f), 1};

    gl::Enable(GL_BLEND);
    gl::Enable(GL_DEPTH_TEST);
    // Nearer solid surfaces still hide particles, but particles write no depth, so a quad does not
    // cut out those drawn after it behind it.
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(vao_);
    for (auto& [depth, ps] : order) {
        const ParticleParams& prm = ps->params();
        data_.clear();
        for (const auto& q : ps->particles()) {
            Color c = ps->colorOf(q);
            float s = ps->sizeOf(q);
            Vec3 v = q.velocity * prm.stretch;
            data_.push_back({{q.position.x, q.position.y, q.position.z, s},
                             {c.r, c.g, c.b, c.a},
                             {v.x, v.y, v.z, q.rotation * kDeg2Rad}});
        }
        if (data_.empty()) continue;
        Mat4 toWorld = ps->simulationToWorld();
        // A texture name other than "soft" or "disc" falls to program 2, the square.
        GlProgram& program = programs_[prm.texture == "soft" ? 0 : (prm.texture == "disc" ? 1 : 2)];
        program.use();
        program.setMatrix("uToWorld", toWorld.m);
        if (prm.additive || !prm.lit) {
            program.set("uTint", 1.0f, 1.0f, 1.0f);
        } else {
            program.set("uTint", lit.r, lit.g, lit.b);
        }
        if (prm.additive) {
            // Adds the colour, weighted by its alpha, to what is there. The last two factors keep
            // the target's own alpha, here and in the other branch.
            gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
            gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        }
        instances_.upload(data_.data(), data_.size() * sizeof(Instance));
        const GLsizei stride = sizeof(Instance);
        // An Instance is three groups of four floats: a stride of 48 bytes with offsets 0, 16 and
        // 32.
        gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, posSize)));
        gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, color)));
        gl::VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, velRot)));
        gl::DrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(data_.size()));
        stats.drawCalls++;
        stats.particles += static_cast<int>(data_.size());
    }
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Enable(GL_CULL_FACE);
}

}  // namespace vt
