/*
 * Loads sprites by name, turns sprites and font atlases into renderer textures on first use, and
 * emits the quads that show them. UiPainter asks UiResources for a texture id per textured quad,
 * which is looked up by sprite name or atlas address. The ids belong to one host, so useHost runs
 * before each lookup and forgets them when the host changes; decoded pixels are kept.
 */
#include "platform/ui/UiResources.h"

#include <stb/stb_image.h>

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"

namespace vt {

namespace {
constexpr const char* kBuiltin = "builtin:";
constexpr int kBuiltinSize = 128;
}  // namespace

// Failures are cached too, so a bad name is tried and logged once. The returned reference stays
// valid as more sprites load, since std::map does not move its elements and nothing here erases
// them.
const SpriteImage& UiResources::sprite(const std::string& name) {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    SpriteImage img;
    if (name.rfind(kBuiltin, 0) == 0) {
        if (!makeBuiltinSprite(name.substr(std::string(kBuiltin).size()), kBuiltinSize, img))
            log().write("UI: unknown built-in sprite '" + name + "'");
    } else {
        std::string path = name.empty() || name[0] == '/' ? name : contentDir_ + "/" + name;
        int w = 0, h = 0, n = 0;
        // A regular file of a sane size only: a FIFO would block, a forged header ask for gigabytes.
        unsigned char* px = nullptr;
        const char* why = nullptr;
        if (!isRegularFile(path))
            why = "not a regular file";
        else if (stbi_info(path.c_str(), &w, &h, &n) && static_cast<long long>(w) * h > kMaxImagePixels)
            why = "larger than 4096 x 4096 pixels";
        else
            px = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!px) {
            if (!why) why = stbi_failure_reason() ? stbi_failure_reason() : "unknown";
            log().write("UI: sprite '" + name + "' cannot be loaded (" + path + ": " + why + ")");
        } else {
            img.width = w;
            img.height = h;
            // stbi_load was asked for 4 channels, so the buffer has four bytes per pixel however
            // the file stores them.
            img.rgba.assign(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
            img.ok = true;
            stbi_image_free(px);
        }
    }
    return sprites_.emplace(name, std::move(img)).first->second;
}

void UiResources::useHost(UiTextureHost* host) {
    if (host == host_) return;
    // A new renderer knows none of the old textures.
    textures_.clear();
    fontTextures_.clear();
    host_ = host;
}

TextureId UiResources::spriteTexture(const std::string& name, UiTextureHost* host) {
    if (!host) return 0;
    useHost(host);
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    const SpriteImage& img = sprite(name);
    TextureId id = img.ok ? host->createTexture(img.width, img.height, 4, img.rgba.data(), true) : 0;
    // An unusable sprite is stored as 0, so later frames find the answer here at once.
    textures_[name] = id;
    return id;
}

TextureId UiResources::fontTexture(FontAtlas& atlas, UiTextureHost* host) {
    if (!host) return 0;
    useHost(host);
    auto it = fontTextures_.find(&atlas);
    if (it != fontTextures_.end()) return it->second;
    TextureId id = host->createTexture(atlas.width, atlas.height, 1, atlas.pixels.data(), true);
    // The atlas is known by its address and uploaded once per host; later changes to its pixels do
    // not reach the texture.
    fontTextures_[&atlas] = id;
    return id;
}

void UiPainter::rect(const UiRect& r, Color c, float radiusPx) {
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    UiQuad q;
    q.rect = r;
    q.color = c;
    q.cornerRadius = radiusPx;
    q.clip = clip;
    out_.quads.push_back(q);
}

void UiPainter::sprite(const UiRect& r, const std::string& name, const UiRect& uv, Color c, float radiusPx) {
    // Leaving before spriteTexture also means that an invisible sprite is not decoded or uploaded
    // for this call.
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    UiQuad q;
    q.rect = r;
    q.color = c;
    q.texture = res_.spriteTexture(name, host_);
    q.uv = uv;
    q.cornerRadius = radiusPx;
    q.clip = clip;
    out_.quads.push_back(q);
}

void UiPainter::glyph(const UiRect& r, FontAtlas& atlas, const UiRect& uv, Color c) {
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    UiQuad q;
    q.rect = r;
    q.color = c;
    q.texture = res_.fontTexture(atlas, host_);
    q.uv = uv;
    // The font texture has a single channel, so the quad is marked as a mask to be filled with its
    // colour.
    q.alphaMask = true;
    q.clip = clip;
    out_.quads.push_back(q);
}

}  // namespace vt
