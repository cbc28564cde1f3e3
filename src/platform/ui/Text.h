#pragma once
// A text label (TrueType, DejaVu Sans Bold by default).
//   text, fontSize (canvas units), color, alignment ("UpperLeft" ... "LowerRight", default
//   "MiddleCenter"), wrap (break lines at the rect's width), lineSpacing, bestFit (shrink down
//   to minSize until the text fits the rect), font (a .ttf path; "" for the default),
//   shadowColor / shadowOffset (a drop shadow when the shadow colour is not transparent),
//   raycastTarget (false by default: labels do not catch touches, so a label on a button leaves
//   the touch to the button).
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiEnums.h"

namespace vt {

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 32;
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1.0f;
    bool bestFit = false;
    float minSize = 10;
    std::string font;
    Color shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset{2, 2};

    void setText(std::string s) { text = std::move(s); }
    void paint(UiPainter& painter, const UiRect& rect, Color tint) override;
    // The font size used for `rect` (after best fit), in screen pixels, with the canvas scale.
    float fittedSize(const UiRect& rect, float scale) const;
    // How often the label was laid out: once per change of what it shows, not once per frame.
    long long layoutCount() const { return layoutCount_; }

private:
    std::shared_ptr<Font> face() const;
    // The layout of the last paint, kept while nothing it depends on changes: a label is laid
    // out once per change, not on every frame.
    struct LayoutKey {
        std::string text;
        const Font* face = nullptr;
        float x = 0, y = 0, w = 0, h = 0;  // the rect
        float scale = 0, fontSize = 0, minSize = 0, lineSpacing = 0;
        TextAlign alignment = TextAlign::MiddleCenter;
        bool wrap = false, bestFit = false;
        bool operator==(const LayoutKey&) const = default;
    };
    LayoutKey layoutKey(const Font* f, const UiRect& rect, float scale) const;
    const TextLayoutResult& layoutFor(const UiRect& rect, float scale, float& size) const;

    mutable std::shared_ptr<Font> face_;
    mutable std::string faceFor_;
    mutable std::optional<LayoutKey> cachedKey_;
    mutable TextLayoutResult cachedLayout_;
    mutable float cachedSize_ = 0;
    mutable long long layoutCount_ = 0;
};

}  // namespace vt
