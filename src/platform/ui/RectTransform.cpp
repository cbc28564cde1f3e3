/*
 * Turns anchors, pivot, position and size into a screen rectangle. layoutRect does one
 * parent-to-child step, taking its anchors from resolvedAnchors; screenRect and contains instead
 * ask uiRectOf for the object's final placement.
 */
#include "platform/ui/RectTransform.h"

#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"
#include "platform/ui/UiLayout.h"

namespace vt {
namespace {

struct Preset {
    std::string_view name;
    Vec2 aMin, aMax, pivot;
};
// Each row is name, anchorMin, anchorMax, pivot. The pivot lies on the edge or corner named, so a
// zero position puts the element flush against it.
constexpr Preset kPresets[] = {
    {"topLeft", {0, 0}, {0, 0}, {0, 0}},
    {"top", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
    {"topRight", {1, 0}, {1, 0}, {1, 0}},
    {"left", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
    {"right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
    {"bottomLeft", {0, 1}, {0, 1}, {0, 1}},
    {"bottom", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
    {"bottomRight", {1, 1}, {1, 1}, {1, 1}},
    {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}},
    {"stretchTop", {0, 0}, {1, 0}, {0.5f, 0}},
    {"stretchBottom", {0, 1}, {1, 1}, {0.5f, 1}},
    {"stretchLeft", {0, 0}, {0, 1}, {0, 0.5f}},
    {"stretchRight", {1, 0}, {1, 1}, {1, 0.5f}},
};

}  // namespace

// The outputs are filled from the fields first, so they are usable even when an unknown preset
// returns false.
bool RectTransform::resolvedAnchors(Vec2& aMin, Vec2& aMax, Vec2& pv) const {
    aMin = anchorMin;
    aMax = anchorMax;
    pv = pivot;
    if (anchor.empty()) return true;
    for (const Preset& p : kPresets)
        if (anchor == p.name) {
            aMin = p.aMin;
            aMax = p.aMax;
            pv = p.pivot;
            return true;
        }
    return false;
}

// Example: "stretchTop" in an 800x600 parent at (0, 0), sizeDelta (-40, 60) and scale 2 gives a
// width of 800 - 80 = 720 and a height of 120. The pivot lands at (400, 0), so the rect starts at
// (40, 0).
UiRect layoutRect(const UiRect& parent, float scale, const RectTransform* rt, const Transform* t) {
    // These defaults make an object without a RectTransform fill its parent.
    Vec2 aMin{0, 0}, aMax{1, 1}, pv{0.5f, 0.5f}, pos{0, 0}, size{0, 0};
    if (rt) {
        rt->resolvedAnchors(aMin, aMax, pv);
        pos = rt->anchoredPosition;
        size = rt->sizeDelta;
    }
    Vec2 sc{1, 1};
    if (t) {
        Vec3 lp = t->localPosition(), ls = t->localScale();
        pos = pos + Vec2{lp.x, lp.y};
        sc = {ls.x, ls.y};
    }
    const float ax0 = parent.x + aMin.x * parent.w, ax1 = parent.x + aMax.x * parent.w;
    const float ay0 = parent.y + aMin.y * parent.h, ay1 = parent.y + aMax.y * parent.h;
    float w = (ax1 - ax0) + size.x * scale;
    float h = (ay1 - ay0) + size.y * scale;
    const float px = ax0 + (ax1 - ax0) * pv.x + pos.x * scale;
    const float py = ay0 + (ay1 - ay0) * pv.y + pos.y * scale;
    // Applied after the pivot point is fixed, so scaling leaves that point in place.
    w *= sc.x;
    h *= sc.y;
    // A negative size (scale -1, or anchors crossed) flips about the pivot; keep the rect proper.
    UiRect r{px - w * pv.x, py - h * pv.y, w, h};
    // With the pivot at the left edge, x = 200 and width -100 become x = 100 and width 100.
    if (r.w < 0) {
        r.x += r.w;
        r.w = -r.w;
    }
    if (r.h < 0) {
        r.y += r.h;
        r.h = -r.h;
    }
    return r;
}

void RectTransform::awake() {
    Vec2 a, b, c;
    if (!resolvedAnchors(a, b, c))
        log().write("UI: " + gameObject().path() + ": unknown anchor preset '" + anchor +
                    "', using anchorMin/anchorMax/pivot");
}

UiRect RectTransform::screenRect() const { return uiRectOf(gameObject()).rect; }

bool RectTransform::contains(Vec2 p) const {
    if (!gameObject().activeInHierarchy()) return false;
    UiPlacement pl = uiRectOf(gameObject());
    // A point on a part that is clipped away does not count as inside.
    return !pl.hidden && pl.rect.contains(p) && (pl.clip.w <= 0 || pl.clip.contains(p));
}

VT_COMPONENT(RectTransform) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
    t.field("sizeDelta", &RectTransform::sizeDelta);
    t.field("anchor", &RectTransform::anchor);
}

}  // namespace vt
