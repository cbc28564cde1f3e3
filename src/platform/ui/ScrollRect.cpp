/*
 * Keeps a scroll position per axis and places the content inside the viewport from it. An attached
 * scrollbar holds the position in force; normalizedPosition serves when there is none. Dragging
 * changes the position only, and the content moves when placeContent next runs.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/core/GameObject.h"
#include "platform/scene/Registry.h"

namespace vt {

const GameObject& ScrollRect::viewportObject() const {
    if (const RectTransform* v = viewport.get()) return v->gameObject();
    return gameObject();
}

// A bar running right to left is mirrored, so 0 always means the content's left edge.
float ScrollRect::horizontalPosition() const {
    if (const Scrollbar* b = horizontalScrollbar.get())
        return b->direction == UiDirection::RightToLeft ? 1 - b->value : b->value;
    return normalizedPosition.x;
}

float ScrollRect::verticalPosition() const {
    if (const Scrollbar* b = verticalScrollbar.get())
        return b->direction == UiDirection::TopToBottom ? 1 - b->value : b->value;
    return normalizedPosition.y;
}

// Stores the position in both places, so it still holds if the bar goes away.
void ScrollRect::setHorizontalPosition(float v) {
    v = clampf(v, 0, 1);
    normalizedPosition.x = v;
    if (Scrollbar* b = horizontalScrollbar.get()) b->setValue(b->direction == UiDirection::RightToLeft ? 1 - v : v);
}

void ScrollRect::setVerticalPosition(float v) {
    v = clampf(v, 0, 1);
    normalizedPosition.y = v;
    if (Scrollbar* b = verticalScrollbar.get()) b->setValue(b->direction == UiDirection::TopToBottom ? 1 - v : v);
}

namespace {
// Shared by all scroll rects: one flag tells that some bar changed since takeBarResized last
// cleared it.
bool barResized = false;

void setBarSize(Scrollbar* b, float size) {
    // An unchanged size does not raise the flag, so a settled layout stops reporting resizes.
    if (!b || b->size == size) return;
    b->size = size;
    b->updateVisuals();
    barResized = true;
}
}  // namespace

bool ScrollRect::takeBarResized() {
    bool r = barResized;
    barResized = false;
    return r;
}

// Vertical position 1 shows the top. A 500 high content in a 200 high view hides 300: at 0.5 it
// moves up 150 and the bar size is 0.4. Content that fits sits at the view's start with a full
// bar.
UiRect ScrollRect::placeContent(const UiRect& v, UiRect c) {
    if (vertical) {
        const float hidden = c.h - v.h;
        c.y = hidden > 0 ? v.y - (1 - verticalPosition()) * hidden : v.y;
        setBarSize(verticalScrollbar.get(), hidden > 0 && c.h > 0 ? v.h / c.h : 1);
    }
    if (horizontal) {
        const float hidden = c.w - v.w;
        c.x = hidden > 0 ? v.x - horizontalPosition() * hidden : v.x;
        setBarSize(horizontalScrollbar.get(), hidden > 0 && c.w > 0 ? v.w / c.w : 1);
    }
    return c;
}

// Dividing by the hidden length makes the content follow the finger: with 300 hidden, 30 px down
// adds 0.1. The size checks also prevent a division by zero.
void ScrollRect::dragBy(Vec2 d, const UiRect& v, const UiRect& c) {
    if (vertical && c.h > v.h) setVerticalPosition(verticalPosition() + d.y / (c.h - v.h));
    if (horizontal && c.w > v.w) setHorizontalPosition(horizontalPosition() - d.x / (c.w - v.w));
}

VT_COMPONENT(ScrollRect) {
    t.field("content", &ScrollRect::content);
    t.field("viewport", &ScrollRect::viewport);
    t.field("horizontal", &ScrollRect::horizontal);
    t.field("vertical", &ScrollRect::vertical);
    t.field("horizontalScrollbar", &ScrollRect::horizontalScrollbar);
    t.field("verticalScrollbar", &ScrollRect::verticalScrollbar);
    t.field("normalizedPosition", &ScrollRect::normalizedPosition);
}

VT_COMPONENT(RectMask) {}

}  // namespace vt
