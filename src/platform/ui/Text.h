#pragma once
// A text label (TrueType, DejaVu Sans Bold by default).
//   text, fontSize (canvas units), color, alignment ("UpperLeft" ... "LowerRight", default
//   "MiddleCenter"), wrap (break lines at the rect's width), lineSpacing, bestFit (shrink down
//   to minSize until the text fits the rect), font (a .ttf path; "" for the default),
//   shadowColor / shadowOffset (a drop shadow when the shadow colour is not transparent),
//   raycastTarget (false by default: labels do not catch touches, so a label on a button leaves
//   the touch to the button).
#include <memory>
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

private:
    std::shared_ptr<Font> face() const;
    mutable std::shared_ptr<Font> face_;
    mutable std::string faceFor_;
};

}  // namespace vt
