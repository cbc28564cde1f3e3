/*
 * Converts touches into a value from 0 to 1 and shows it by writing the handle's anchors. A press
 * records where on the handle it landed, then runs the drag code, which turns the finger's place
 * into a value for setValue. Values written straight into the fields show at the next layout,
 * because beforeLayout runs updateVisuals too.
 */
#include "platform/ui/Scrollbar.h"

#include "platform/core/GameObject.h"
#include "platform/ui/SelectableFields.h"
#include "platform/ui/UiLayout.h"

namespace vt {
namespace {

UiRect slideArea(const Component& self, const Ref<RectTransform>& handle) {
    if (const RectTransform* rt = handle.get(); rt && rt->transform().parent())
        return uiRectOf(rt->transform().parent()->gameObject()).rect;
    return uiRectOf(self.gameObject()).rect;
}

}  // namespace

// Listeners run last, once the field and the handle hold the new value; setting an equal value
// calls none.
void Scrollbar::setValue(float v) {
    v = clampf(v, 0, 1);
    const bool changed = v != value;
    value = v;
    updateVisuals();
    if (changed) invokeAll(onValueChanged, gameObject().path(), "onValueChanged", Json(v));
}

void Scrollbar::updateVisuals() {
    RectTransform* h = handleRect.get();
    if (!h) return;
    const float s = clampf(size, 0, 1);
    // The handle can travel 1 - s, so value 0.5 with size 0.2 spans 0.4 to 0.6.
    const float lo = clampf(value, 0, 1) * (1 - s), hi = lo + s;
    h->anchor.clear();
    switch (direction) {
        case UiDirection::LeftToRight:
            h->anchorMin = {lo, 0};
            h->anchorMax = {hi, 1};
            break;
        case UiDirection::RightToLeft:
            h->anchorMin = {1 - hi, 0};
            h->anchorMax = {1 - lo, 1};
            break;
        case UiDirection::BottomToTop:
            h->anchorMin = {0, 1 - hi};
            h->anchorMax = {1, 1 - lo};
            break;
        case UiDirection::TopToBottom:
            h->anchorMin = {0, lo};
            h->anchorMax = {1, hi};
            break;
    }
}

// Not clamped: a finger beyond the area gives less than 0 or more than 1, which setValue clamps.
float Scrollbar::along(Vec2 p, const UiRect& a) const {
    switch (direction) {
        case UiDirection::LeftToRight:
            return a.w > 0 ? (p.x - a.x) / a.w : 0;
        case UiDirection::RightToLeft:
            return a.w > 0 ? 1 - (p.x - a.x) / a.w : 0;
        case UiDirection::BottomToTop:
            return a.h > 0 ? 1 - (p.y - a.y) / a.h : 0;
        case UiDirection::TopToBottom:
            return a.h > 0 ? (p.y - a.y) / a.h : 0;
    }
    return 0;
}

void Scrollbar::onPointerDown(const UiPointer& p) {
    const float s = clampf(size, 0, 1);
    const float at = along(p.position, slideArea(*this, handleRect));
    const float lo = clampf(value, 0, 1) * (1 - s);
    // On the handle: keep where it was taken. On the bar: the handle jumps there, centred.
    grabOffset_ = (at >= lo && at <= lo + s) ? at - lo : s * 0.5f;
    grabbed_ = true;
    onPointerDrag(p);
}

void Scrollbar::onPointerDrag(const UiPointer& p) {
    const float s = clampf(size, 0, 1);
    // A handle as long as the bar has no room to move, and 1 - s would be a zero divisor below.
    if (!grabbed_ || s >= 1) return;
    const float at = along(p.position, slideArea(*this, handleRect));
    // Solves lo = value * (1 - s) for the value: with size 0.2, a handle grabbed 0.05 in and
    // dragged to 0.65 gives 0.6 / 0.8 = 0.75.
    setValue((at - grabOffset_) / (1 - s));
}

void Scrollbar::awake() {
    updateVisuals();
    checkCalls(onValueChanged, gameObject().path(), "onValueChanged");
}

VT_COMPONENT(Scrollbar) {
    describeSelectable(t);
    t.field("value", &Scrollbar::value);
    t.field("size", &Scrollbar::size);
    t.field("direction", &Scrollbar::direction);
    t.field("handleRect", &Scrollbar::handleRect);
    t.field("onValueChanged", &Scrollbar::onValueChanged);
    t.method("SetValue", &Scrollbar::setValue);
}

}  // namespace vt
