/*
 * Maps a finger's place to a value between two limits and shows that value through the anchors of
 * a fill and a handle. A press and a drag take the same path: setFromPointer finds the fraction
 * along the slide area, and setValue limits, stores and shows the result before it calls the
 * listeners. The limits may be given in reverse order. Layout runs updateVisuals as well, so the
 * anchors follow the fields without setValue.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/SelectableFields.h"
#include "platform/ui/UiLayout.h"

namespace vt {
namespace {

// The rect a value runs along: the handle's or the fill's parent, else the widget itself.
UiRect slideArea(const Component& self, const Ref<RectTransform>& handle, const Ref<RectTransform>& fill) {
    // The handle's parent wins over the fill's; an empty reference or an element without a parent
    // is passed over.
    for (const RectTransform* rt : {handle.get(), fill.get()})
        if (rt && rt->transform().parent()) return uiRectOf(rt->transform().parent()->gameObject()).rect;
    return uiRectOf(self.gameObject()).rect;
}

}  // namespace

float Slider::clampValue(float v) const {
    // Sorting the limits keeps the clamp valid for a reversed slider, such as minValue 10 and
    // maxValue 0.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = clampf(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero below. Reversed limits need no special case: from 10 to 0,
    // value 2.5 gives -7.5 / -10 = 0.75.
    if (maxValue == minValue) return 0;
    return clampf((value - minValue) / (maxValue - minValue), 0, 1);
}

void Slider::setValue(float v) {
    v = clampValue(v);
    // Compared after limiting, so dragging on past an end, or within one whole step, does not call
    // the listeners again.
    const bool changed = v != value;
    value = v;
    updateVisuals();
    if (changed) invokeAll(onValueChanged, gameObject().path(), "onValueChanged", Json(v));
}

void Slider::updateVisuals() {
    const float n = normalizedValue();
    if (RectTransform* f = fillRect.get()) {
        f->anchor.clear();
        // y runs downwards, so BottomToTop measures from 1: at n = 0.25 the fill spans y 0.75 to
        // 1.
        switch (direction) {
            case UiDirection::LeftToRight:
                f->anchorMin = {0, 0};
                f->anchorMax = {n, 1};
                break;
            case UiDirection::RightToLeft:
                f->anchorMin = {1 - n, 0};
                f->anchorMax = {1, 1};
                break;
            case UiDirection::BottomToTop:
                f->anchorMin = {0, 1 - n};
                f->anchorMax = {1, 1};
                break;
            case UiDirection::TopToBottom:
                f->anchorMin = {0, 0};
                f->anchorMax = {1, n};
                break;
        }
    }
    if (RectTransform* h = handleRect.get()) {
        h->anchor.clear();
        // Both anchors meet at the value on the sliding axis, and span the full parent on the
        // other.
        switch (direction) {
            case UiDirection::LeftToRight:
                h->anchorMin = {n, 0};
                h->anchorMax = {n, 1};
                break;
            case UiDirection::RightToLeft:
                h->anchorMin = {1 - n, 0};
                h->anchorMax = {1 - n, 1};
                break;
            case UiDirection::BottomToTop:
                h->anchorMin = {0, 1 - n};
                h->anchorMax = {1, 1 - n};
                break;
            case UiDirection::TopToBottom:
                h->anchorMin = {0, n};
                h->anchorMax = {1, n};
                break;
        }
    }
}

void Slider::setFromPointer(Vec2 p) {
    UiRect a = slideArea(*this, handleRect, fillRect);
    float t = 0;
    switch (direction) {
        case UiDirection::LeftToRight:
            t = a.w > 0 ? (p.x - a.x) / a.w : 0;
            break;
        case UiDirection::RightToLeft:
            t = a.w > 0 ? 1 - (p.x - a.x) / a.w : 0;
            break;
        case UiDirection::BottomToTop:
            t = a.h > 0 ? 1 - (p.y - a.y) / a.h : 0;
            break;
        case UiDirection::TopToBottom:
            t = a.h > 0 ? (p.y - a.y) / a.h : 0;
            break;
    }
    // Halfway along a slider from 0 to 5 gives 2.5, which setValue makes 3 when wholeNumbers is
    // on.
    setValue(minValue + clampf(t, 0, 1) * (maxValue - minValue));
}

void Slider::awake() {
    // Written straight to the field, so limiting the starting value does not call the listeners.
    value = clampValue(value);
    updateVisuals();
    checkCalls(onValueChanged, gameObject().path(), "onValueChanged");
}

void Slider::onPointerDown(const UiPointer& p) { setFromPointer(p.position); }
void Slider::onPointerDrag(const UiPointer& p) { setFromPointer(p.position); }

VT_COMPONENT(Slider) {
    describeSelectable(t);
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("value", &Slider::value);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.field("direction", &Slider::direction);
    t.field("fillRect", &Slider::fillRect);
    t.field("handleRect", &Slider::handleRect);
    t.field("onValueChanged", &Slider::onValueChanged);
    t.method("SetValue", &Slider::setValue);
}

}  // namespace vt
