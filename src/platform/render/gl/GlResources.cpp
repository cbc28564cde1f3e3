/*
 * Turns mesh and texture data from the CPU side into GL objects and keeps them in maps, so that a
 * second request for the same key returns the stored object. Meshes are keyed by id, material
 * textures by their key string, and UI textures by ids handed out here. Both kinds of texture go
 * through one upload path, whose mipmaps flag separates tiling material textures from clamped UI
 * ones. Mesh entries watch their source through a weak pointer and can be dropped by collect;
 * textures stay until the destructor. All of it needs the GL context current, the destructor
 * included.
 */
#include "platform/render/gl/GlResources.h"

#include <cstring>

#include "platform/core/Log.h"

namespace vt {

namespace {
struct PackedVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};
// 12 + 12 + 8 + 4 bytes with no padding; the size doubles as the stride of the attribute pointers,
// so a new field needs a matching attribute and a new total.
static_assert(sizeof(PackedVertex) == 36);

// Clamps first, then adds a half so the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1
// gives 255.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(clampf(v, 0, 1) * 255.0f + 0.5f); }
}  // namespace

GlResources::~GlResources() {
    for (auto& [id, m] : meshes_) {
        gl::DeleteVertexArrays(1, &m.vao);
        gl::DeleteBuffers(1, &m.vbo);
        gl::DeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, t] : textures_) gl::DeleteTextures(1, &t);
    for (auto& [k, t] : uiTextures_) gl::DeleteTextures(1, &t);
    if (white_) gl::DeleteTextures(1, &white_);
}

// Builds the buffers on the first call for an id. The returned pointer survives later insertions,
// since unordered_map doesn't move its elements, but not the collect call that erases the entry.
GlMesh* GlResources::mesh(const MeshRef& m) {
    if (!m) return nullptr;
    auto it = meshes_.find(m->id());
    if (it != meshes_.end()) return &it->second;

    GlMesh g;
    g.source = m;
    std::vector<PackedVertex> verts(m->positions.size());
    for (std::size_t i = 0; i < verts.size(); ++i) {
        PackedVertex& v = verts[i];
        const Vec3& p = m->positions[i];
        // Attribute arrays may be shorter than the positions or empty: the missing entries get an
        // upward normal, zero uv and white.
        Vec3 n = i < m->normals.size() ? m->normals[i] : Vec3{0, 1, 0};
        Vec2 uv = i < m->uvs.size() ? m->uvs[i] : Vec2{};
        Color c = i < m->colors.size() ? m->colors[i] : Color{1, 1, 1, 1};
        v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}};
    }
    std::vector<std::uint32_t> indices;
    for (const auto& s : m->submeshes) {
        GlMesh::Range r;
        // Submeshes share one index buffer, so each starts where the last ended. Sizes of 6 and 3
        // indices give byte offsets 0 and 24, and three triangles in all.
        r.offset = indices.size() * sizeof(std::uint32_t);
        r.count = static_cast<GLsizei>(s.size());
        indices.insert(indices.end(), s.begin(), s.end());
        g.submeshes.push_back(r);
    }
    g.triangles = static_cast<int>(indices.size() / 3);

    gl::GenVertexArrays(1, &g.vao);
    gl::BindVertexArray(g.vao);
    gl::GenBuffers(1, &g.vbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(PackedVertex)), verts.data(),
                   GL_STATIC_DRAW);
    gl::GenBuffers(1, &g.ibo);
    // The element buffer binding is part of the VAO's state, so this must happen while the VAO is
    // bound.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                   indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(PackedVertex);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, pos)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
    gl::EnableVertexAttribArray(3);
    // GL_TRUE normalizes the bytes, so the shader sees 255 as 1.0.
    gl::VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<void*>(offsetof(PackedVertex, color)));
    // Instance attributes 4..10: the pointers are set per batch (their offset moves).
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint a = 4; a <= 10; ++a) {
        gl::EnableVertexAttribArray(a);
        // Divisor 1 moves these attributes on once per instance instead of once per vertex.
        gl::VertexAttribDivisor(a, 1);
    }
    // Unbound so that later element buffer bindings don't change this mesh's VAO.
    gl::BindVertexArray(0);
    return &meshes_.emplace(m->id(), g).first->second;
}

void GlResources::collect() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            gl::DeleteVertexArrays(1, &it->second.vao);
            gl::DeleteBuffers(1, &it->second.vbo);
            gl::DeleteBuffers(1, &it->second.ibo);
            // erase returns the next entry, so the loop steps forward by itself only when it keeps
            // one.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlResources::upload(GLuint tex, int w, int h, int channels, const std::uint8_t* pixels, bool smooth,
                         bool mipmaps) {
    gl::BindTexture(GL_TEXTURE_2D, tex);
    // Rows are tightly packed. With GL's default alignment of 4, a one-channel image 5 pixels wide
    // would be read as 8 bytes a row.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // One channel is stored as red only; any other count is read as four bytes a pixel.
    GLenum internal = channels == 1 ? GL_R8 : GL_RGBA8;
    GLenum format = channels == 1 ? GL_RED : GL_RGBA;
    gl::TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    setSampling(smooth, mipmaps);
    if (mipmaps && smooth) gl::GenerateMipmap(GL_TEXTURE_2D);
}

void GlResources::setSampling(bool smooth, bool mipmaps) {
    GLint mag = smooth ? GL_LINEAR : GL_NEAREST;
    // Nearest mip level: trilinear filtering costs a lot on software GL for little gain here.
    GLint min = smooth ? (mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR) : GL_NEAREST;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    // The mipmaps flag picks the wrapping too, even for crisp textures that get no mip chain:
    // material textures repeat, the others clamp to their edge.
    GLint wrap = mipmaps ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

GLuint GlResources::texture(const Texture& t) {
    auto it = textures_.find(t.key());
    if (it != textures_.end()) return it->second;
    GLuint tex = 0;
    // Smooth textures get mip chains, which the cache keeps; crisp ones are cheap to make.
    const bool cached = textureCache_ && textureCache_->enabled() && t.smooth;
    if (cached) {
        gl::GenTextures(1, &tex);
        if (textureCache_->load(t, tex)) {
            // Sampling is set on the bound texture, so this relies on tex still being bound after
            // the load.
            setSampling(true, true);
            return textures_[t.key()] = tex;
        }
        // A fresh name is made below, so nothing from the failed load carries over.
        gl::DeleteTextures(1, &tex);
        tex = 0;
    }
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    std::string error;
    if (t.pixels(px, w, h, error)) {
        gl::GenTextures(1, &tex);
        upload(tex, w, h, 4, px.data(), t.smooth, true);
        // Saved after the upload, when the mip chain exists.
        if (cached) textureCache_->save(t, tex, w, h);
    } else {
        log().write("RENDER: " + error);
    }
    // A failure is stored as 0 too, so later calls neither retry nor log again; the scene pass
    // draws texture 0 with an untextured program.
    textures_[t.key()] = tex;
    return tex;
}

TextureId GlResources::createUiTexture(int w, int h, int channels, const std::uint8_t* pixels, bool smooth) {
    GLuint tex = 0;
    gl::GenTextures(1, &tex);
    upload(tex, w, h, channels, pixels, smooth, false);
    TextureId id = nextUi_++;
    uiTextures_[id] = tex;
    return id;
}

// Respecifies the whole image, so the size and channel count may change while the id, filters and
// wrapping stay. Unknown ids are ignored.
void GlResources::updateUiTexture(TextureId id, int w, int h, int channels, const std::uint8_t* pixels) {
    auto it = uiTextures_.find(id);
    if (it == uiTextures_.end()) return;
    gl::BindTexture(GL_TEXTURE_2D, it->second);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum internal = channels == 1 ? GL_R8 : GL_RGBA8;
    GLenum format = channels == 1 ? GL_RED : GL_RGBA;
    gl::TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
}

GLuint GlResources::uiTexture(TextureId id) const {
    auto it = uiTextures_.find(id);
    return it == uiTextures_.end() ? 0 : it->second;
}

GLuint GlResources::white() {
    if (!white_) {
        const std::uint8_t px[4] = {255, 255, 255, 255};
        gl::GenTextures(1, &white_);
        upload(white_, 1, 1, 4, px, false, false);
    }
    return white_;
}

}  // namespace vt
