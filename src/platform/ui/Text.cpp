/*
 * Draws a label from a layout that is cached until its inputs change. paint gets the font from
 * face() and the glyph places from layoutFor, which on a changed key runs the best-fit search and
 * lays the text out at the size found. The glyphs are then scaled from the font's atlas and
 * emitted, the shadow before the text. The caches are mutable because the const measuring methods
 * fill them.
 */
#include "platform/ui/Text.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"
#include "platform/ui/UiResources.h"

namespace vt {
namespace {

std::shared_ptr<Font> fontOf(const Text& t) {
    if (t.font.empty()) return Font::cached(Font::defaultPath());
    // Absolute paths, and labels in a world without an engine, use the path as written; others go
    // through the engine's content path.
    if (t.font[0] == '/' || !t.gameObject().world().hasEngine()) return Font::cached(t.font);
    return Font::cached(t.engine().contentPath(t.font));
}

}  // namespace

std::shared_ptr<Font> Text::face() const {
    // Looks the font up again when its name changes, and also on each call while the last lookup
    // gave none.
    if (!face_ || faceFor_ != font) {
        face_ = fontOf(*this);
        faceFor_ = font;
    }
    return face_;
}

float Text::fittedSize(const UiRect& rect, float scale) const {
    std::shared_ptr<Font> f = face();
    float size = fontSize * scale;
    if (!bestFit || !f) return size;
    // The floor is at least one pixel, so the search ends even with minSize 0.
    const float smallest = std::max(1.0f, minSize * scale);
    while (size > smallest) {
        TextLayoutResult r = layoutText(*f, text, size, rect, alignment, wrap, lineSpacing);
        if (r.height <= rect.h + 0.5f && r.width <= rect.w + 0.5f) break;
        // Shrinks by 5 percent but at least one pixel: 64 goes to 60.8, while 12 goes to 11. The
        // last step lands exactly on the floor, and that size is used even if the text still
        // overflows.
        size = std::max(smallest, size - std::max(1.0f, size * 0.05f));
    }
    return size;
}

Text::LayoutKey Text::layoutKey(const Font* f, const UiRect& rect, float scale) const {
    return {text, f, rect.x, rect.y, rect.w, rect.h, scale, fontSize, minSize, lineSpacing, alignment, wrap, bestFit};
}

const TextLayoutResult& Text::layoutFor(const UiRect& rect, float scale, float& size) const {
    std::shared_ptr<Font> f = face();
    LayoutKey key = layoutKey(f.get(), rect, scale);
    // The font must not be null here; paint checks it first. Colours are not in the key, so a tint
    // change costs no new layout. A new field that affects layout must join the key.
    if (!cachedKey_ || !(*cachedKey_ == key)) {
        cachedSize_ = fittedSize(rect, scale);
        cachedLayout_ = cachedSize_ > 0 ? layoutText(*f, text, cachedSize_, rect, alignment, wrap, lineSpacing)
                                        : TextLayoutResult{};
        cachedKey_ = std::move(key);
        ++layoutCount_;
    }
    size = cachedSize_;
    return cachedLayout_;
}

void Text::paint(UiPainter& p, const UiRect& rect, Color tint) {
    if (text.empty()) return;
    std::shared_ptr<Font> f = face();
    if (!f) return;
    float size = 0;
    const TextLayoutResult& lay = layoutFor(rect, p.scale, size);
    if (size <= 0) return;
    FontAtlas& atlas = f->atlasFor(size);
    // The atlas may be baked at another size than the one asked for: size 30 from a 40 pixel atlas
    // gives 0.75.
    const float k = size / static_cast<float>(atlas.pixelSize);
    auto emit = [&](Vec2 offset, Color c) {
        for (const PlacedGlyph& g : lay.glyphs) {
            auto it = atlas.glyphs.find(g.codepoint);
            if (it == atlas.glyphs.end()) continue;
            const FontGlyph& fg = it->second;
            UiRect r{g.x + fg.x0 * k + offset.x, g.y + fg.y0 * k + offset.y, (fg.x1 - fg.x0) * k, (fg.y1 - fg.y0) * k};
            p.glyph(r, atlas, {fg.u0, fg.v0, fg.u1 - fg.u0, fg.v1 - fg.v0}, c);
        }
    };
    const Color c = color * tint;
    // The shadow takes on the text's final alpha, so both fade together.
    if (shadowColor.a > 0) emit(shadowOffset * p.scale, shadowColor * Color{1, 1, 1, c.a});
    emit({0, 0}, c);
}

VT_COMPONENT(Text) {
    t.field("text", &Text::text);
    // color and raycastTarget are inherited, so their member pointers have the base class's type
    // until cast.
    t.field("color", static_cast<Color Text::*>(&Text::color));
    t.field("raycastTarget", static_cast<bool Text::*>(&Text::raycastTarget));
    t.field("fontSize", &Text::fontSize);
    t.field("alignment", &Text::alignment);
    t.field("wrap", &Text::wrap);
    t.field("lineSpacing", &Text::lineSpacing);
    t.field("bestFit", &Text::bestFit);
    t.field("minSize", &Text::minSize);
    t.field("font", &Text::font);
    t.field("shadowColor", &Text::shadowColor);
    t.field("shadowOffset", &Text::shadowOffset);
}

}  // namespace vt
