#pragma once
// Draws the meshes of a view: the sun's shadow map, then opaque surfaces batched by mesh,
// submesh and texture into instanced draws, then see-through surfaces back to front.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/RenderFrame.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlResources.h"
#include "platform/render/gl/GlStreamBuffer.h"

namespace vt {

struct ShadowSetup {
    bool enabled = false;
    Mat4 matrix;  // world -> light clip space
    GLuint depthTexture = 0;
    float texelUv = 0;     // one shadow-map texel in texture coordinates
    float texelWorld = 0;  // ... and in world units
    Vec3 center;
    float radius = 1;
};

// The light, fog and camera values every lit shader takes.
void setSceneUniforms(GlProgram& p, const RenderFrame& frame, const ViewSetup& view);

class GlScenePass {
public:
    GlScenePass() = default;
    ~GlScenePass();
    GlScenePass(const GlScenePass&) = delete;
    GlScenePass& operator=(const GlScenePass&) = delete;

    // `software`: Mesa's llvmpipe and the like (crisper, cheaper shadows).
    bool init(bool gles, int shadowMapSize, bool software, GlResources& resources, std::string& error);

    void renderShadows(const RenderFrame& frame, const ViewSetup& view, ShadowSetup& out, RenderStats& stats);
    void drawOpaque(const RenderFrame& frame, const ViewSetup& view, const ShadowSetup& shadow, RenderStats& stats);
    void drawTransparent(const RenderFrame& frame, const ViewSetup& view, const ShadowSetup& shadow,
                         RenderStats& stats);

private:
    struct Instance {
        float model[16];
        float color[4];
        float uvST[4];
        float emission[4];  // rgb, smoothness
    };
    struct DrawRef {
        std::uint64_t meshId;
        int submesh;
        GLuint texture;
        int flags;  // bit 0 double-sided, 1 unlit, 2 no shadows received, 3 additive
        float depth;
        const RenderItem* item;
        const Material* material;
        GlMesh* mesh;
    };
    void gather(const RenderFrame& frame, const ViewSetup& view, const ShadowSetup& shadow, bool transparent);
    void drawRuns(const RenderFrame& frame, const ViewSetup& view, const ShadowSetup& shadow, RenderStats& stats,
                  bool transparent, GlStreamBuffer& buffer);
    void bindInstances(GlStreamBuffer& buffer, std::size_t firstInstance);

    GlResources* resources_ = nullptr;
    GlProgram lit_[8];  // bit 0 textured, bit 1 shadowed, bit 2 faceted
    GlProgram depth_;
    GlStreamBuffer shadowInstances_, opaqueInstances_, transparentInstances_;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 2048;
    struct Run {
        std::size_t first, end;
        float nearest;
    };
    std::vector<DrawRef> refs_, sorted_;
    std::vector<Run> runs_;
    std::vector<Instance> instances_;
};

}  // namespace vt
