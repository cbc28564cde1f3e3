#pragma once
// GPU copies of meshes and textures, made on first use and dropped when their source is gone.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/render/UiDrawList.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlTextureCache.h"

namespace vt {

struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    struct Range {
        GLsizei count = 0;
        std::size_t offset = 0;  // bytes into the index buffer
    };
    std::vector<Range> submeshes;
    int triangles = 0;
    std::weak_ptr<const Mesh> source;
};

class GlResources {
public:
    GlResources() = default;
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    // The instance buffer every mesh VAO reads its per-instance attributes from.
    void setInstanceBuffer(GLuint buffer) { instanceBuffer_ = buffer; }
    // Where material textures' mip chains are kept between runs (null: none).
    void setTextureCache(GlTextureCache* cache) { textureCache_ = cache; }
    GlMesh* mesh(const MeshRef& m);
    // A material texture (procedural or file); 0 when it can't be made (logged once).
    GLuint texture(const Texture& t);
    // UI textures by the ids the UI holds.
    TextureId createUiTexture(int w, int h, int channels, const std::uint8_t* pixels, bool smooth);
    void updateUiTexture(TextureId id, int w, int h, int channels, const std::uint8_t* pixels);
    GLuint uiTexture(TextureId id) const;
    // A 1x1 white texture for untextured draws.
    GLuint white();
    // Frees the GPU copies of meshes nobody holds any more.
    void collect();

private:
    static void upload(GLuint tex, int w, int h, int channels, const std::uint8_t* pixels, bool smooth, bool mipmaps);
    // Filters and wrapping of the bound texture.
    static void setSampling(bool smooth, bool mipmaps);

    std::unordered_map<std::uint64_t, GlMesh> meshes_;
    std::unordered_map<std::string, GLuint> textures_;
    std::unordered_map<TextureId, GLuint> uiTextures_;
    TextureId nextUi_ = 1;
    GLuint white_ = 0;
    GLuint instanceBuffer_ = 0;
    GlTextureCache* textureCache_ = nullptr;
};

}  // namespace vt
