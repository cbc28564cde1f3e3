#include "platform/render/gl/GlScenePass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/GlShaders.h"

namespace vt {

namespace {
constexpr int kDoubleSided = 1, kUnlit = 2, kNoShadow = 4, kAdditive = 8;

bool sameRun(const auto& a, const auto& b) {
    return a.meshId == b.meshId && a.submesh == b.submesh && a.texture == b.texture && a.flags == b.flags;
}

// Frames a caster keeps its matrix before the still map keeps it (a second: a prop come to rest).
constexpr int kStillFrames = 60;

bool litMaterial(const Material* m) { return !m || (m->shader != "unlit" && m->shader != "sky"); }

// Does anything the view draws take the sun's shadow? A view of unlit things only (the progress
// strip) has no use for a shadow map, and each one costs a full map of depth on software GL.
bool viewReceivesShadows(const RenderFrame& frame, const ViewSetup& view) {
    for (int index : view.visible) {
        const RenderItem& it = frame.items[static_cast<size_t>(index)];
        if (!it.receiveShadows) continue;
        const MeshRenderer& r = *it.renderer;
        if (r.materialCount() == 0) return true;  // drawn with the fallback, which is lit
        for (int k = 0; k < r.materialCount(); ++k)
            if (litMaterial(r.sharedMaterial(k).get())) return true;
    }
    return false;
}

// Does the sphere reach into the shadowed box's sides (the light's depth range aside: the shader
// clamps depths beyond it)? Outside them the shader's shadow fades to nothing, so such surfaces
// draw with the cheaper unshadowed program and look the same.
bool sphereInShadowBox(const Mat4& m, Vec3 c, float r) {
    for (int axis = 0; axis < 2; ++axis) {
        const float a = m.m[axis], b = m.m[4 + axis], d = m.m[8 + axis], w = m.m[12 + axis];
        const float len = std::sqrt(a * a + b * b + d * d);
        if (len < 1e-12f) continue;
        const float v = (a * c.x + b * c.y + d * c.z + w) / len;  // box units along this side, scaled to world
        const float half = 1.0f / len;
        if (v - r > half || v + r < -half) return false;
    }
    return true;
}
}  // namespace

GlScenePass::~GlScenePass() {
    if (shadowFbo_) gl::DeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) gl::DeleteTextures(1, &shadowTex_);
    if (stillFbo_) gl::DeleteFramebuffers(1, &stillFbo_);
    if (stillTex_) gl::DeleteTextures(1, &stillTex_);
}

bool GlScenePass::init(bool gles, int shadowMapSize, bool software, GlResources& resources, std::string& error,
                       bool keepStill) {
    const bool softShadows = !software;
    resources_ = &resources;
    for (int v = 0; v < 8; ++v) {
        std::string defines = std::string(v & 1 ? "#define TEXTURED\n" : "") + (v & 2 ? "#define SHADOWED\n" : "") +
                              (v & 4 ? "#define LIGHTING flat\n" : "#define LIGHTING\n");
        if (!lit_[v].build("lit", shaders::litVertex, shaders::litFragment, gles, error, defines)) return false;
    }
    if (!depth_.build("shadow", shaders::shadowVertex, shaders::shadowFragment, gles, error)) return false;
    for (GlStreamBuffer* b : {&shadowInstances_, &opaqueInstances_, &transparentInstances_}) b->create(GL_ARRAY_BUFFER);
    resources.setInstanceBuffer(opaqueInstances_.id());

    shadowSize_ = std::clamp(shadowMapSize, 256, 4096);
    gl::GenTextures(1, &shadowTex_);
    gl::BindTexture(GL_TEXTURE_2D, shadowTex_);
    // 16 bits are millimetres over the light's depth range, well under the shaders' bias, and
    // half the memory of a 24-bit map (which software GL keeps in 32 bits a texel).
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_SHORT, nullptr);
    // Filtered compares soften the edges; on software GL they cost four lookups a pixel.
    const GLint filter = softShadows ? GL_LINEAR : GL_NEAREST;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl::GenFramebuffers(1, &shadowFbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    gl::DrawBuffers(1, &none);
    gl::ReadBuffer(GL_NONE);
    GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Shadows are a nicety: go on without them.
        gl::DeleteFramebuffers(1, &shadowFbo_);
        shadowFbo_ = 0;
        return true;
    }
    // The still casters' map, copied into the shadow map each frame (a plain copy on software
    // GL); without it every caster is drawn every frame.
    if (keepStill && gl::BlitFramebuffer) {
        gl::GenTextures(1, &stillTex_);
        gl::BindTexture(GL_TEXTURE_2D, stillTex_);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                       GL_UNSIGNED_SHORT, nullptr);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl::GenFramebuffers(1, &stillFbo_);
        gl::BindFramebuffer(GL_FRAMEBUFFER, stillFbo_);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, stillTex_, 0);
        gl::DrawBuffers(1, &none);
        gl::ReadBuffer(GL_NONE);
        status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl::BindTexture(GL_TEXTURE_2D, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            gl::DeleteFramebuffers(1, &stillFbo_);
            gl::DeleteTextures(1, &stillTex_);
            stillFbo_ = stillTex_ = 0;
        }
    }
    return true;
}

void GlScenePass::bindInstances(GlStreamBuffer& buffer, std::size_t first) {
    buffer.bind();
    const GLsizei stride = sizeof(Instance);
    const std::size_t base = first * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c)
        gl::VertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + c * 16));
    gl::VertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsetof(Instance, color)));
    gl::VertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, uvST)));
    gl::VertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + offsetof(Instance, emission)));
}

bool GlScenePass::placeShadowBox(Vec3 lo, Vec3 hi, float side) {
    const float behind = 80;  // casters between the sun and the region
    Box& b = box_;
    if (b.valid && b.side == side && lo.x >= b.x0 && hi.x <= b.x0 + b.mapSide && lo.y >= b.y0 &&
        hi.y <= b.y0 + b.mapSide && -hi.z - behind >= b.zNear && -lo.z + 1 <= b.zFar)
        return false;
    // A margin of an eighth of the part on every side: the camera travels that far before the
    // still casters are drawn again.
    const float margin = side / 8;
    b.valid = true;
    b.side = side;
    b.mapSide = side + 2 * margin;
    const float texel = b.mapSide / static_cast<float>(shadowSize_);
    // Corner in whole texels, so that shadow edges hold still from one box to the next.
    b.x0 = std::floor(((lo.x + hi.x) * 0.5f - b.mapSide * 0.5f) / texel) * texel;
    b.y0 = std::floor(((lo.y + hi.y) * 0.5f - b.mapSide * 0.5f) / texel) * texel;
    // The light looks down -z: depth runs from -hi.z (nearest) to -lo.z.
    b.zNear = -hi.z - behind - margin;
    b.zFar = -lo.z + 1 + margin;
    return true;
}

namespace {
bool sameMatrix(const Mat4& a, const Mat4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }
}  // namespace

void GlScenePass::renderShadows(const RenderFrame& frame, const ViewSetup& view, ShadowSetup& out, RenderStats& stats) {
    out = {};
    if (!shadowFbo_ || !frame.light.hasSun || !frame.light.shadows || frame.light.shadowStrength <= 0) return;
    if (!viewReceivesShadows(frame, view)) return;
    // A sphere around the part of the view frustum that gets shadows.
    float reach = std::min(frame.shadowDistance, view.farClip);
    if (reach <= view.nearClip) return;
    Vec3 corners[8];
    int n = 0;
    for (float d : {view.nearClip, reach}) {
        float hh = view.orthographic ? view.orthographicSize : d * std::tan(view.fieldOfView * kDeg2Rad * 0.5f);
        float hw = hh * view.aspect;
        for (float sy : {-1.0f, 1.0f})
            for (float sx : {-1.0f, 1.0f})
                corners[n++] = view.position + view.forward * d + view.right * (hw * sx) + view.up * (hh * sy);
    }
    Vec3 c{};
    for (auto& p : corners) c += p;
    c = c / 8.0f;

    // A square box around the frustum part, seen from the sun. Its size moves in whole steps.
    Vec3 L = frame.light.sunDirection.normalized();
    Vec3 up = std::fabs(L.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    Mat4 lightView = Mat4::lookAt({0, 0, 0}, L, up);
    Vec3 lo = lightView.transformPoint(corners[0]), hi = lo;
    for (auto& p : corners) {
        Vec3 q = lightView.transformPoint(p);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
    }
    const float step = 2.0f;
    const float side = std::ceil(std::max({hi.x - lo.x, hi.y - lo.y, step}) / step) * step;
    // The map's box is larger than the part and stays put while the part moves inside it; it
    // is placed anew (and everything drawn again) when the part leaves it or the sun turns.
    if (box_.valid && !(box_.light == L)) box_.valid = false;
    bool redraw = placeShadowBox(lo, hi, side);
    box_.light = L;
    const Box& b = box_;
    const float texel = b.mapSide / static_cast<float>(shadowSize_);
    out.matrix = Mat4::ortho(b.x0, b.x0 + b.mapSide, b.y0, b.y0 + b.mapSide, b.zNear, b.zFar) * lightView;
    shadowMatrix_ = out.matrix;
    // The part itself, which moves with the camera as before: its sides are where shadows fade.
    const float px0 = (lo.x + hi.x - side) * 0.5f, py0 = (lo.y + hi.y - side) * 0.5f;
    out.boxMatrix = Mat4::ortho(px0, px0 + side, py0, py0 + side, b.zNear, b.zFar) * lightView;
    out.fade[0] = out.fade[1] = b.mapSide / side;
    out.fade[2] = ((b.x0 + b.mapSide * 0.5f) - (px0 + side * 0.5f)) / (side * 0.5f);
    out.fade[3] = ((b.y0 + b.mapSide * 0.5f) - (py0 + side * 0.5f)) / (side * 0.5f);
    out.enabled = true;
    out.depthTexture = shadowTex_;
    out.texelUv = 1.0f / static_cast<float>(shadowSize_);
    out.texelWorld = texel;
    out.center = c;
    out.radius = side * 0.5f;

    // Casters: every opaque, shadow-casting item inside the map's box, batched by mesh only.
    // Each is still (it kept its matrix for a while) or moving.
    refs_.clear();
    instances_.clear();
    casters_.clear();
    // Stillness is followed for casters outside the box too, so that those it takes in when
    // it moves are kept at once.
    for (const RenderItem& it : frame.items) {
        if (!it.castShadows) continue;
        const bool inBox = sphereInFrustum(out.matrix, it.center, it.radius) && it.radius >= texel * 1.5f;
        const MeshRenderer& r0 = *it.renderer;
        GlMesh* gm = resources_->mesh(r0.mesh);
        if (!gm) continue;
        const int subs = static_cast<int>(gm->submeshes.size());
        const int mats = std::max(1, r0.materialCount());
        const int slots = std::max(subs, mats);
        const std::size_t firstRef = refs_.size();
        std::uint32_t signature = 0;
        for (int k = 0; k < slots && k < subs; ++k) {
            const Material* m = r0.sharedMaterial(std::min(k, mats - 1)).get();
            if (m && (m->transparent() || m->shader == "sky")) continue;
            const bool twoSided = (m ? m : MaterialLibrary::fallback().get())->doubleSided;
            // Items smaller than two texels of the map are left out: it cannot show them.
            if (inBox) refs_.push_back({it.mesh->id(), k, 0, twoSided ? kDoubleSided : 0, 0, &it, m, gm});
            if (k < 16) signature |= (1u << k) | (twoSided ? 1u << (16 + k) : 0u);
        }
        if (signature == 0) continue;
        // Matched with last frame's casters by renderer; more than 16 submeshes counts as moving.
        Caster cast{&r0, it.mesh->id(), signature, it.model, 0, inBox};
        auto last = std::lower_bound(lastCasters_.begin(), lastCasters_.end(), cast.renderer,
                                     [](const Caster& a, const MeshRenderer* r) { return a.renderer < r; });
        if (last != lastCasters_.end() && last->renderer == cast.renderer && last->meshId == cast.meshId &&
            last->signature == cast.signature && sameMatrix(last->model, cast.model) && subs <= 16)
            cast.stillFrames = std::min(last->stillFrames + 1, 1 << 20);
        casters_.push_back(cast);
        // Depth draws use neither a depth nor a texture: `depth` carries the caster's index
        // here, and `texture` below whether it is drawn each frame.
        for (std::size_t k = firstRef; k < refs_.size(); ++k) refs_[k].depth = static_cast<float>(casters_.size() - 1);
    }
    // Last frame's casters, by renderer, for the next frame's matching.
    sortedCasters_ = casters_;
    std::sort(sortedCasters_.begin(), sortedCasters_.end(),
              [](const Caster& x, const Caster& y) { return x.renderer < y.renderer; });

    // Does the still map hold exactly the still casters it was drawn with? A kept caster that
    // moved, changed or went away spoils it, and so does one that has come to rest since.
    const bool keeps = stillFbo_ != 0;
    auto isKept = [&](const Caster& cast) {
        auto k = std::lower_bound(kept_.begin(), kept_.end(), cast.renderer,
                                  [](const Caster& x, const MeshRenderer* r) { return x.renderer < r; });
        return k != kept_.end() && k->renderer == cast.renderer && k->meshId == cast.meshId &&
               k->signature == cast.signature && sameMatrix(k->model, cast.model);
    };
    if (keeps && !redraw) {
        std::size_t seen = 0;
        for (const Caster& cast : casters_) {
            if (!cast.inBox) continue;
            if (isKept(cast))
                ++seen;
            else if (cast.stillFrames >= kStillFrames)
                redraw = true;
        }
        if (seen != kept_.size()) redraw = true;
    }
    if (!keeps) redraw = true;
    if (redraw) {
        kept_.clear();
        if (keeps)
            for (const Caster& cast : sortedCasters_)
                if (cast.inBox && cast.stillFrames >= kStillFrames) kept_.push_back(cast);
    }
    stillRole_.assign(casters_.size(), 0);
    for (std::size_t i = 0; i < casters_.size(); ++i) stillRole_[i] = keeps && isKept(casters_[i]) ? 0 : 1;
    lastCasters_.swap(sortedCasters_);

    // Kept casters first, then moving ones; each part by one-sidedness, then mesh.
    for (DrawRef& d : refs_) d.texture = static_cast<GLuint>(stillRole_[static_cast<std::size_t>(d.depth)]);
    std::sort(refs_.begin(), refs_.end(), [](const DrawRef& x, const DrawRef& y) {
        if (x.texture != y.texture) return x.texture < y.texture;
        if (x.flags != y.flags) return x.flags < y.flags;
        return x.meshId != y.meshId ? x.meshId < y.meshId : x.submesh < y.submesh;
    });
    const std::size_t firstMoving = static_cast<std::size_t>(
        std::find_if(refs_.begin(), refs_.end(), [](const DrawRef& d) { return d.texture != 0; }) - refs_.begin());
    for (const DrawRef& d : refs_) {
        Instance in{};
        std::memcpy(in.model, d.item->model.m, sizeof in.model);
        instances_.push_back(in);
    }
    if (!instances_.empty()) shadowInstances_.upload(instances_.data(), instances_.size() * sizeof(Instance));

    gl::Disable(GL_SCISSOR_TEST);
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Viewport(0, 0, shadowSize_, shadowSize_);
    if (!keeps) {
        gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        gl::Clear(GL_DEPTH_BUFFER_BIT);
        drawCasters(0, refs_.size(), stats);
    } else {
        if (redraw) {
            gl::BindFramebuffer(GL_FRAMEBUFFER, stillFbo_);
            gl::Clear(GL_DEPTH_BUFFER_BIT);
            drawCasters(0, firstMoving, stats);
            changed_ = {0, 0, shadowSize_, shadowSize_};
        }
        // The map is the still casters' depth plus what moves: copy the still depth back where
        // last frame's moving casters were (a plain copy on software GL), then draw this frame's.
        if (!changed_.empty()) {
            gl::BindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo_);
            gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
            const TexelRect& c = changed_;
            gl::BlitFramebuffer(c.x0, c.y0, c.x1, c.y1, c.x0, c.y0, c.x1, c.y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        }
        changed_ = {};
        if (firstMoving < refs_.size()) {
            gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
            drawCasters(firstMoving, refs_.size(), stats);
            // Where they drew: their spheres in the map, with a texel to spare.
            for (std::size_t i = firstMoving; i < refs_.size(); ++i) {
                const RenderItem& it = *refs_[i].item;
                const Vec3 p = out.matrix.transformPoint(it.center);
                const float half = static_cast<float>(shadowSize_) * 0.5f, r = it.radius / texel + 2;
                const TexelRect e{static_cast<int>(std::floor((p.x + 1) * half - r)),
                                  static_cast<int>(std::floor((p.y + 1) * half - r)),
                                  static_cast<int>(std::ceil((p.x + 1) * half + r)),
                                  static_cast<int>(std::ceil((p.y + 1) * half + r))};
                changed_ = changed_.empty() ? e : changed_.merged(e);
            }
            changed_ = changed_.clamped(shadowSize_);
        }
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlScenePass::drawCasters(std::size_t first, std::size_t end, RenderStats& stats) {
    if (first >= end) return;
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(1.5f, 3.0f);
    depth_.use();
    depth_.setMatrix("uViewProj", shadowMatrix_.m);
    int culling = -1;
    std::size_t i = first;
    while (i < end) {
        std::size_t j = i + 1;
        while (j < end && refs_[j].meshId == refs_[i].meshId && refs_[j].submesh == refs_[i].submesh &&
               refs_[j].flags == refs_[i].flags)
            ++j;
        // A one-sided surface's faces turned from the sun lie behind its near side, which
        // is what the map keeps: skipping them halves the depth work of closed meshes (the
        // course's ground above all) for the same map.
        const int cull = (refs_[i].flags & kDoubleSided) ? 0 : 1;
        if (cull != culling) {
            culling = cull;
            if (cull)
                gl::Enable(GL_CULL_FACE);
            else
                gl::Disable(GL_CULL_FACE);
        }
        GlMesh* gm = refs_[i].mesh;
        const auto& range = gm->submeshes[static_cast<size_t>(refs_[i].submesh)];
        gl::BindVertexArray(gm->vao);
        bindInstances(shadowInstances_, i);
        gl::DrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(range.offset),
                                  static_cast<GLsizei>(j - i));
        stats.drawCalls++;
        i = j;
    }
    gl::Enable(GL_CULL_FACE);
    gl::Disable(GL_POLYGON_OFFSET_FILL);
}

void GlScenePass::gather(const RenderFrame& frame, const ViewSetup& view, const ShadowSetup& shadow, bool transparent) {
    refs_.clear();
    for (int index : view.visible) {
        const RenderItem& it = frame.items[static_cast<size_t>(index)];
        const bool shadowed =
            it.receiveShadows && shadow.enabled && sphereInShadowBox(shadow.matrix, it.center, it.radius);
        const MeshRenderer& r = *it.renderer;
        GlMesh* gm = resources_->mesh(r.mesh);
        if (!gm || gm->submeshes.empty()) continue;
        const int subs = static_cast<int>(gm->submeshes.size());
        const int mats = r.materialCount();
        const int slots = std::max(subs, std::max(1, mats));
        for (int k = 0; k < slots; ++k) {
            const int sub = std::min(k, subs - 1);
            if (gm->submeshes[static_cast<size_t>(sub)].count == 0) continue;
            const Material* m = mats > 0 ? r.sharedMaterial(std::min(k, mats - 1)).get() : nullptr;
            if (!m) m = MaterialLibrary::fallback().get();
            if (m->shader == "sky" || m->transparent() != transparent) continue;
            int flags = 0;
            if (m->doubleSided) flags |= kDoubleSided;
            if (m->shader == "unlit") flags |= kUnlit;
            if (!shadowed || m->shader == "unlit") flags |= kNoShadow;  // unlit takes no sun to shadow
            if (m->blend == BlendMode::Additive) flags |= kAdditive;
            GLuint tex = m->texture ? resources_->texture(*m->texture) : 0;
            float depth = dot(it.center - view.position, view.forward);
            refs_.push_back({it.mesh->id(), sub, tex, flags, depth, &it, m, gm});
        }
    }
    if (transparent) {
        // Far to near; equal depths keep their order.
        std::stable_sort(refs_.begin(), refs_.end(),
                         [](const DrawRef& a, const DrawRef& b) { return a.depth > b.depth; });
    } else {
        std::sort(refs_.begin(), refs_.end(), [](const DrawRef& a, const DrawRef& b) {
            if (a.meshId != b.meshId) return a.meshId < b.meshId;
            if (a.submesh != b.submesh) return a.submesh < b.submesh;
            if (a.texture != b.texture) return a.texture < b.texture;
            if (a.flags != b.flags) return a.flags < b.flags;
            return a.depth < b.depth;  // front to back inside a batch helps early depth rejection
        });
        // Batches nearest first too: software GL skips the shading of pixels already covered, and
        // the course in front hides much of the big floors behind it.
        runs_.clear();
        for (std::size_t i = 0; i < refs_.size();) {
            std::size_t j = i + 1;
            while (j < refs_.size() && sameRun(refs_[j], refs_[i])) ++j;
            runs_.push_back({i, j, refs_[i].depth});  // the nearest of the run comes first in it
            i = j;
        }
        std::stable_sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) { return a.nearest < b.nearest; });
        sorted_.clear();
        for (const Run& r : runs_)
            sorted_.insert(sorted_.end(), refs_.begin() + static_cast<std::ptrdiff_t>(r.first),
                           refs_.begin() + static_cast<std::ptrdiff_t>(r.end));
        refs_.swap(sorted_);
    }
    instances_.clear();
    instances_.reserve(refs_.size());
    for (const DrawRef& d : refs_) {
        Instance in;
        std::memcpy(in.model, d.item->model.m, sizeof in.model);
        const Material& m = *d.material;
        in.color[0] = m.color.r;
        in.color[1] = m.color.g;
        in.color[2] = m.color.b;
        in.color[3] = m.color.a;
        in.uvST[0] = m.mainTextureOffset.x;
        in.uvST[1] = m.mainTextureOffset.y;
        in.uvST[2] = m.mainTextureScale.x;
        in.uvST[3] = m.mainTextureScale.y;
        in.emission[0] = m.emission.r;
        in.emission[1] = m.emission.g;
        in.emission[2] = m.emission.b;
        in.emission[3] = m.smoothness;
        instances_.push_back(in);
    }
}

void setSceneUniforms(GlProgram& p, const RenderFrame& frame, const ViewSetup& view) {
    const LightSetup& l = frame.light;
    Vec3 sd = l.sunDirection.normalized();
    p.set("uSunDir", sd.x, sd.y, sd.z);
    if (l.hasSun)
        p.set("uSunColor", l.sunColor.r, l.sunColor.g, l.sunColor.b);
    else
        p.set("uSunColor", 0.0f, 0.0f, 0.0f);
    p.set("uShadowStrength", l.shadowStrength);
    p.set("uAmbSky", l.ambientSky.r, l.ambientSky.g, l.ambientSky.b);
    p.set("uAmbGround", l.ambientGround.r, l.ambientGround.g, l.ambientGround.b);
    p.set("uCamPos", view.position.x, view.position.y, view.position.z);
    p.set("uFogColor", frame.fog.color.r, frame.fog.color.g, frame.fog.color.b);
    p.set("uFog", frame.fog.start, frame.fog.end, frame.fog.enabled ? 1.0f : 0.0f);
}

void GlScenePass::drawRuns(const RenderFrame& frame, const ViewSetup& view, const ShadowSetup& shadow,
                           RenderStats& stats, bool transparent, GlStreamBuffer& buffer) {
    if (refs_.empty()) return;
    buffer.upload(instances_.data(), instances_.size() * sizeof(Instance));
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, shadowTex_);
    gl::ActiveTexture(GL_TEXTURE0);

    bool ready[8] = {};
    GlProgram* current = nullptr;
    int lastFlags = -1;
    GLuint lastTex = ~0u;
    std::size_t i = 0;
    while (i < refs_.size()) {
        std::size_t j = i + 1;
        while (j < refs_.size() && sameRun(refs_[j], refs_[i])) ++j;
        const DrawRef& d = refs_[i];
        const int variant = (d.texture ? 1 : 0) | ((shadow.enabled && !(d.flags & kNoShadow)) ? 2 : 0) |
                            (d.item->mesh->faceted ? 4 : 0);
        GlProgram& p = lit_[variant];
        if (&p != current) {
            current = &p;
            p.use();
            lastFlags = -1;
            if (!ready[variant]) {
                ready[variant] = true;
                p.setMatrix("uViewProj", view.viewProjection.m);
                setSceneUniforms(p, frame, view);
                p.set("uTex", 0);
                p.set("uShadowMap", 1);
                p.setMatrix("uShadowMatrix", shadow.matrix.m);
                p.set("uShadowFade", shadow.fade[0], shadow.fade[1], shadow.fade[2], shadow.fade[3]);
                p.set("uShadowOffset", shadow.texelWorld);
            }
        }
        if (d.flags != lastFlags) {
            lastFlags = d.flags;
            if (d.flags & kDoubleSided)
                gl::Disable(GL_CULL_FACE);
            else
                gl::Enable(GL_CULL_FACE);
            p.set("uUnlit", (d.flags & kUnlit) ? 1.0f : 0.0f);
            if (transparent) {
                if (d.flags & kAdditive)
                    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                else
                    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            }
        }
        if (d.texture && d.texture != lastTex) {
            lastTex = d.texture;
            gl::BindTexture(GL_TEXTURE_2D, d.texture);
        }
        const auto& range = d.mesh->submeshes[static_cast<size_t>(d.submesh)];
        gl::BindVertexArray(d.mesh->vao);
        bindInstances(buffer, i);
        gl::DrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(range.offset),
                                  static_cast<GLsizei>(j - i));
        stats.drawCalls++;
        stats.instances += static_cast<int>(j - i);
        stats.triangles += static_cast<int>(j - i) * (range.count / 3);
        i = j;
    }
    gl::Enable(GL_CULL_FACE);
}

void GlScenePass::drawOpaque(const RenderFrame& frame, const ViewSetup& view, const ShadowSetup& shadow,
                             RenderStats& stats) {
    gather(frame, view, shadow, false);
    gl::Disable(GL_BLEND);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_TRUE);
    drawRuns(frame, view, shadow, stats, false, opaqueInstances_);
}

void GlScenePass::drawTransparent(const RenderFrame& frame, const ViewSetup& view, const ShadowSetup& shadow,
                                  RenderStats& stats) {
    gather(frame, view, shadow, true);
    if (refs_.empty()) return;
    gl::Enable(GL_BLEND);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthMask(GL_FALSE);
    drawRuns(frame, view, shadow, stats, true, transparentInstances_);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
}

}  // namespace vt
