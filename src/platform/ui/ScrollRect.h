#pragma once
// A scrolling list: `content` (a child element, usually taller or wider than the view) moves
// inside `viewport` (default: this object), which clips it. Dragging anywhere on the list scrolls
// it, also when the drag starts on a button of the list (that button then gets no click).
//   content, viewport          references to elements
//   horizontal, vertical       the axes that scroll
//   horizontalScrollbar, verticalScrollbar   linked bars (they then hold the position)
//   normalizedPosition         x: 0 left .. 1 right; y: 0 bottom .. 1 top (used without a bar)
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace vt {

class ScrollRect : public Component {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    Vec2 normalizedPosition{0, 1};

    float horizontalPosition() const;
    float verticalPosition() const;
    void setHorizontalPosition(float v);
    void setVerticalPosition(float v);

    // Places the content (natural rect `c`) inside the viewport rect `v`; also sets the linked
    // bars' handle sizes.
    UiRect placeContent(const UiRect& v, UiRect c);
    // Moves the content by a finger's movement in pixels.
    void dragBy(Vec2 delta, const UiRect& v, const UiRect& c);
    const GameObject& viewportObject() const;
    // True once after placeContent changed a linked bar's handle size.
    static bool takeBarResized();
};

// Clips the drawing and the touches of everything below it to its rect.
class RectMask : public Component {};

}  // namespace vt
