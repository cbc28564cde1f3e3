#pragma once
// Something a canvas draws: the base of Image, Text and ScreenTexture. Draw order is the tree
// order (parents before children, children in order), canvases by their sorting order; what is
// drawn last is on top and is the first to receive a touch.
//   color          multiplied into everything the graphic draws
//   raycastTarget  whether the graphic catches touches (and so blocks what lies below it)
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/UiDrawList.h"

namespace vt {

class UiPainter;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    // Emits the graphic's quads for its laid-out rect; `tint` comes from a button or slider on the
    // same object (pressed / disabled looks).
    virtual void paint(UiPainter& painter, const UiRect& rect, Color tint) = 0;
};

inline Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace vt
