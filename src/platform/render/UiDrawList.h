#pragma once
// The seam between the UI layer and the renderer: each frame the UI builds a list of screen
// quads (in pixels, origin top-left, in draw order) and the renderer draws it over the 3D view.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace vt {

using TextureId = std::uint32_t;  // 0 = no texture (plain colour)

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;  // pixels, top-left origin
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

struct UiQuad {
    UiRect rect;
    Color color{1, 1, 1, 1};
    TextureId texture = 0;
    UiRect uv{0, 0, 1, 1};  // texture coordinates, 0..1, top-left origin
    // Rounded corners in pixels (panels and buttons look finished, not like debug boxes).
    float cornerRadius = 0;
    // Texture is a single-channel coverage mask (font atlas): colour * mask.
    bool alphaMask = false;
    // Clip to this rectangle (scrolling lists); w == 0 means no clip.
    UiRect clip{};
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    void clear() { quads.clear(); }
};

// What the UI needs of a renderer: textures it can make from pixels, and the screen size.
class UiTextureHost {
public:
    virtual ~UiTextureHost() = default;
    // RGBA8 (channels == 4) or single channel coverage (channels == 1), rows top to bottom.
    virtual TextureId createTexture(int width, int height, int channels, const std::uint8_t* pixels, bool smooth) = 0;
    virtual void updateTexture(TextureId id, int width, int height, int channels, const std::uint8_t* pixels) = 0;
    virtual Vec2 screenSize() const = 0;  // drawable pixels
};

// Something that draws UI: the renderer asks it every frame, after the 3D scene.
class UiDrawSource {
public:
    virtual ~UiDrawSource() = default;
    virtual void buildUi(UiDrawList& out, UiTextureHost& host) = 0;
};

}  // namespace vt
