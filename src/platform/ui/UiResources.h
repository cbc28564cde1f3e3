#pragma once
// The UI's pictures: sprites (PNG files under content/, decoded with stb_image, or built-in
// shapes drawn in code) and font atlases, each turned into a renderer texture the first time it is
// drawn. Decoding needs no GL, so headless runs can still check that sprites exist.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/render/UiDrawList.h"
#include "platform/ui/Font.h"

namespace vt {

struct SpriteImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    bool ok = false;
};

// Built-in shapes by name ("circle", "star", ...; see Image.h), white on transparent, size×size.
bool makeBuiltinSprite(const std::string& name, int size, SpriteImage& out);

class UiResources {
public:
    explicit UiResources(std::string contentDir) : contentDir_(std::move(contentDir)) {}

    // Decoded once; a missing or broken file logs one line and stays !ok.
    const SpriteImage& sprite(const std::string& name);
    // 0 when the sprite is unusable or there is no host.
    TextureId spriteTexture(const std::string& name, UiTextureHost* host);
    TextureId fontTexture(FontAtlas& atlas, UiTextureHost* host);
    const std::string& contentDir() const { return contentDir_; }

private:
    void useHost(UiTextureHost* host);
    std::string contentDir_;
    std::map<std::string, SpriteImage> sprites_;
    std::map<std::string, TextureId> textures_;
    std::map<const FontAtlas*, TextureId> fontTextures_;
    UiTextureHost* host_ = nullptr;
};

// Emits quads for the graphics of one frame.
class UiPainter {
public:
    UiPainter(UiDrawList& out, UiTextureHost* host, UiResources& res) : out_(out), host_(host), res_(res) {}

    float scale = 1;                              // canvas units → pixels for the element being painted
    UiRect clip{};                                // w == 0: none
    const std::string* spriteOverride = nullptr;  // a button's pressed / disabled sprite

    void rect(const UiRect& r, Color c, float radiusPx);
    void sprite(const UiRect& r, const std::string& name, const UiRect& uv, Color c, float radiusPx);
    void glyph(const UiRect& r, FontAtlas& atlas, const UiRect& uv, Color c);
    UiResources& resources() { return res_; }

private:
    UiDrawList& out_;
    UiTextureHost* host_;
    UiResources& res_;
};

}  // namespace vt
