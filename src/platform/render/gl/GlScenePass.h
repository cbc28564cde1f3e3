#pragma once
// Draws the meshes of a view: the sun's shadow map, then opaque surfaces batched by mesh,
// submesh and texture into instanced draws, then see-through surfaces back to front.
#include <algorithm>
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
    Mat4 matrix;  // world -> light clip space of the whole map
    // The part of the map this view needs (inside `matrix`'s box): shadows fade out toward its
    // sides, and surfaces beyond them draw unshadowed. The map's box is larger so that it can
    // stay put, with its still casters kept, while the camera travels.
    Mat4 boxMatrix;
    float fade[4] = {1, 1, 0, 0};  // map clip xy -> box clip xy: scale x, y, offset x, y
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

    // `software`: Mesa's llvmpipe and the like (crisper, cheaper shadows). `keepStill`: keep the
    // depth of casters that stand still between frames (off: every caster drawn every frame).
    bool init(bool gles, int shadowMapSize, bool software, GlResources& resources, std::string& error,
              bool keepStill = true);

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
    // Depth of the casters refs_[first, end) (sorted by flags, then mesh) with instances_ uploaded.
    void drawCasters(std::size_t first, std::size_t end, RenderStats& stats);
    // Places the map's box around the view's part; false when the kept box still holds it.
    bool placeShadowBox(Vec3 lo, Vec3 hi, float side);

    GlResources* resources_ = nullptr;
    GlProgram lit_[8];  // bit 0 textured, bit 1 shadowed, bit 2 faceted
    GlProgram depth_;
    GlStreamBuffer shadowInstances_, opaqueInstances_, transparentInstances_;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    // The depth of the casters that stood still, kept while the box stays: each frame starts
    // from a copy of it and adds only what moves (the bike, the rider, props in flight).
    GLuint stillFbo_ = 0, stillTex_ = 0;
    int shadowSize_ = 2048;
    struct Box {
        bool valid = false;
        Vec3 light;            // the sun direction it was made for
        float side = 0;        // of the view's part it was made for
        float x0 = 0, y0 = 0;  // the map's corner and side in light space
        float mapSide = 0;
        float zNear = 0, zFar = 0;
    } box_;
    struct Caster {
        const MeshRenderer* renderer;
        std::uint64_t meshId;
        std::uint32_t signature;  // which submeshes cast, and which of them double-sided
        Mat4 model;
        int stillFrames;  // frames it has kept this matrix
        bool inBox;       // inside the map's box (and large enough for it to show)
    };
    std::vector<Caster> casters_;                      // this frame's, in the order met
    std::vector<Caster> lastCasters_, sortedCasters_;  // last frame's, by renderer
    std::vector<Caster> kept_;                         // what the still map holds, by renderer
    std::vector<int> stillRole_;                       // per caster: 0 kept, 1 drawn each frame
    Mat4 shadowMatrix_;
    // Texels of the shadow map that differ from the still map (where moving casters drew).
    struct TexelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
        TexelRect merged(const TexelRect& o) const {
            return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
        }
        TexelRect clamped(int size) const {
            return {std::clamp(x0, 0, size), std::clamp(y0, 0, size), std::clamp(x1, 0, size), std::clamp(y1, 0, size)};
        }
    } changed_;
    struct Run {
        std::size_t first, end;
        float nearest;
    };
    std::vector<DrawRef> refs_, sorted_;
    std::vector<Run> runs_;
    std::vector<Instance> instances_;
};

}  // namespace vt
