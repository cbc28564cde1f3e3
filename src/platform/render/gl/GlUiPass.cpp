/*
 * Turns a list of UI quads into one vertex buffer and draws it in as few calls as the order of the
 * quads allows. init builds four shader variants and records the vertex layout in a vertex array,
 * and must succeed before draw. draw first works on the CPU, dropping quads that cannot show and
 * grouping neighbours with the same texture and variant into runs, then uploads and issues one
 * call per run. The index buffer is kept between frames and refilled only when a frame has more
 * quads than it can hold.
 */
#include "platform/render/gl/GlUiPass.h"

#include <algorithm>
#include <cstdint>

#include "platform/render/gl/GlShaders.h"

namespace vt {

GlUiPass::~GlUiPass() {
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
    if (ibo_) gl::DeleteBuffers(1, &ibo_);
}

bool GlUiPass::init(bool gles, std::string& error) {
    for (int v = 0; v < 4; ++v)
        if (!programs_[v].build("ui", shaders::uiVertex, shaders::uiFragment, gles, error,
                                std::string(v & 1 ? "#define ROUNDED\n" : "") + (v & 2 ? "#define CLIPPED\n" : "")))
            return false;
    gl::GenVertexArrays(1, &vao_);
    gl::BindVertexArray(vao_);
    vbo_.create(GL_ARRAY_BUFFER);
    gl::GenBuffers(1, &ibo_);
    // The attribute pointers below take whichever array buffer is bound now, and the vertex array
    // also remembers the index buffer, so both are bound while the vertex array is.
    vbo_.bind();
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(Vertex);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, pos)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, local)));
    gl::EnableVertexAttribArray(4);
    gl::VertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, shape)));
    gl::EnableVertexAttribArray(5);
    gl::VertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, clip)));
    gl::BindVertexArray(0);
    return true;
}

int GlUiPass::draw(const UiDrawList& list, GlResources& resources, int screenW, int screenH) {
    if (list.quads.empty() || screenW <= 0 || screenH <= 0) return 0;
    // Neighbouring quads that one call can draw; first and count are in quads, and texture 0 means
    // plain colour.
    struct Run {
        GLuint texture;
        int variant;
        std::size_t first, count;
    };
    std::vector<Run> runs;
    vertices_.clear();
    vertices_.reserve(list.quads.size() * 4);
    for (const UiQuad& q : list.quads) {
        UiRect r = q.rect;
        // A negative size is turned round: x 10 with w -4 becomes x 6 with w 4. The texture is not
        // mirrored, as the uv below follows the corrected rectangle.
        if (r.w < 0) r.x += r.w, r.w = -r.w;
        if (r.h < 0) r.y += r.h, r.h = -r.h;
        if (r.w <= 0 || r.h <= 0 || q.color.a <= 0) continue;
        GLuint tex = q.texture ? resources.uiTexture(q.texture) : 0;
        float mode = tex == 0 ? 0.0f : (q.alphaMask ? 2.0f : 1.0f);
        if (q.texture && tex == 0) continue;  // a texture that no longer exists
        // Limits far beyond the screen, kept when the clip width is zero or less, which means no
        // clipping.
        float clip[4] = {-1e9f, -1e9f, 1e9f, 1e9f};
        if (q.clip.w > 0) {
            clip[0] = q.clip.x;
            clip[1] = q.clip.y;
            clip[2] = q.clip.x + q.clip.w;
            clip[3] = q.clip.y + std::max(0.0f, q.clip.h);
            // Entirely clipped away: skip it.
            if (r.x >= clip[2] || r.y >= clip[3] || r.x + r.w <= clip[0] || r.y + r.h <= clip[1]) continue;
        }
        float hw = r.w / 2, hh = r.h / 2;
        // Half a pixel of margin outside rounded quads lets the edge fade smoothly.
        float pad = q.cornerRadius > 0 ? 1.0f : 0.0f;
        const float xs[2] = {-hw - pad, hw + pad}, ys[2] = {-hh - pad, hh + pad};
        const std::size_t start = vertices_.size();
        for (int k = 0; k < 4; ++k) {
            int ix = (k == 1 || k == 2) ? 1 : 0, iy = k >= 2 ? 1 : 0;
            float lx = xs[ix], ly = ys[iy];
            // Runs past 0..1 in the margin so the picture keeps its scale: a rounded quad 20 wide
            // has lx from -11 to 11 and tu from -0.05 to 1.05.
            float tu = (lx + hw) / r.w, tv = (ly + hh) / r.h;
            Vertex v{};
            v.pos[0] = r.x + hw + lx;
            v.pos[1] = r.y + hh + ly;
            v.uv[0] = q.uv.x + q.uv.w * tu;
            v.uv[1] = q.uv.y + q.uv.h * tv;
            v.color[0] = q.color.r;
            v.color[1] = q.color.g;
            v.color[2] = q.color.b;
            v.color[3] = q.color.a;
            v.local[0] = lx;
            v.local[1] = ly;
            v.shape[0] = hw;
            v.shape[1] = hh;
            v.shape[2] = std::max(0.0f, q.cornerRadius);
            v.shape[3] = mode;
            std::copy(std::begin(clip), std::end(clip), v.clip);
            vertices_.push_back(v);
        }
        const std::size_t quadIndex = start / 4;
        const int variant = (q.cornerRadius > 0 ? 1 : 0) | (q.clip.w > 0 ? 2 : 0);
        // Only the last run can grow: merging with an earlier one would change the order in which
        // overlapping quads blend.
        if (runs.empty() || runs.back().texture != tex || runs.back().variant != variant)
            runs.push_back({tex, variant, quadIndex, 1});
        else
            runs.back().count++;
    }
    if (vertices_.empty()) return 0;
    const std::size_t quads = vertices_.size() / 4;

    gl::BindVertexArray(vao_);
    vbo_.upload(vertices_.data(), vertices_.size() * sizeof(Vertex));
    // Indices depend only on a quad's place in the buffer, so they serve every frame that fits.
    // Growth at least doubles: from 100, a frame of 130 quads makes room for 200.
    if (quads > indexCapacity_) {
        indexCapacity_ = std::max<std::size_t>(quads, indexCapacity_ * 2);
        std::vector<std::uint32_t> idx;
        idx.reserve(indexCapacity_ * 6);
        for (std::uint32_t i = 0; i < indexCapacity_; ++i) {
            std::uint32_t b = i * 4;
            // The corners run around the quad, so the two triangles share the diagonal from corner
            // 0 to corner 2.
            idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                       GL_STATIC_DRAW);
    }

    // Uniforms belong to a program, so each variant needs its own copy.
    for (GlProgram& p : programs_) {
        p.use();
        p.set("uScreen", static_cast<float>(screenW), static_cast<float>(screenH));
        p.set("uTex", 0);
    }
    gl::Viewport(0, 0, screenW, screenH);
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    // Colour is blended by the source alpha, while the target's own alpha stays as it was.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    gl::ActiveTexture(GL_TEXTURE0);
    int draws = 0;
    const GlProgram* current = &programs_[3];  // in use after the set-up above
    for (const Run& run : runs) {
        const GlProgram* want = &programs_[run.variant];
        if (want != current) {
            want->use();
            current = want;
        }
        gl::BindTexture(GL_TEXTURE_2D, run.texture ? run.texture : resources.white());
        gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count * 6), GL_UNSIGNED_INT,
                         reinterpret_cast<void*>(run.first * 6 * sizeof(std::uint32_t)));
        ++draws;
    }
    gl::Disable(GL_BLEND);
    gl::Enable(GL_DEPTH_TEST);
    gl::BindVertexArray(0);
    return draws;
}

}  // namespace vt
