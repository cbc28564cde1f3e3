/*
 * Works out a canvas's scale from the screen size and keeps one shared list of enabled canvases.
 * Enabling appends to the list, so it is in order of enabling, not sortingOrder.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Registry.h"

namespace vt {

float Canvas::scaleFor(Vec2 screen) const {
    if (!scaleWithScreen || referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    float m = clampf(matchWidthOrHeight, 0, 1);
    // Blending logarithms makes doubling and halving cancel out: at match 0.5, ratios 2 and 0.5
    // give 1, where a plain average would give 1.25.
    float lw = std::log2(screen.x / referenceResolution.x), lh = std::log2(screen.y / referenceResolution.y);
    return std::exp2(lw * (1 - m) + lh * m);
}

namespace {
std::vector<Canvas*>& liveList() {
    static std::vector<Canvas*> list;
    return list;
}
}  // namespace

const std::vector<Canvas*>& Canvas::live() { return liveList(); }
Canvas::~Canvas() { std::erase(liveList(), this); }  // never left behind, whatever the teardown
void Canvas::onEnable() { liveList().push_back(this); }
void Canvas::onDisable() { std::erase(liveList(), this); }

VT_COMPONENT(Canvas) {
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("scaleWithScreen", &Canvas::scaleWithScreen);
    t.field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace vt
