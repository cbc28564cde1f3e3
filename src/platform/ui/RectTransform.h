#pragma once
// Where a UI element sits in its parent's rectangle. Coordinates are screen-like: x to the right,
// y DOWN, (0, 0) the parent's top-left corner and (1, 1) its bottom-right corner.
//
//   anchorMin / anchorMax   the part of the parent the element is attached to (0..1 each axis);
//                           equal values pin the element to one point (a corner, an edge's
//                           middle, the centre), different values stretch it with the parent
//   pivot                   the element's own reference point (0..1), what position moves and
//                           what scale shrinks toward
//   anchoredPosition        the pivot's offset from the anchor point, in canvas units
//   sizeDelta               the size in canvas units, added to the anchors' span when stretching
//   anchor                  optional preset that sets anchors and pivot together (it wins over
//                           the three fields): "topLeft", "top", "topRight", "left", "center",
//                           "right", "bottomLeft", "bottom", "bottomRight", "stretch",
//                           "stretchTop", "stretchBottom", "stretchLeft", "stretchRight"
// Canvas units are reference pixels: the canvas scales them with the screen (Canvas.h).
// The object's Transform adds to this: local position x/y moves the element (canvas units, y down)
// and local scale x/y scales it about its pivot, so animations of position and scale move UI too.
// Objects under a canvas without a RectTransform fill their parent.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/UiDrawList.h"

namespace vt {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    std::string anchor;

    // The element's rectangle in screen pixels, worked out now from its parents.
    UiRect screenRect() const;
    // True when the screen point lies inside screenRect() and the object is active.
    bool contains(Vec2 screenPoint) const;

    // The anchors and pivot in force (the preset's when one is set). False for an unknown preset.
    bool resolvedAnchors(Vec2& aMin, Vec2& aMax, Vec2& pv) const;

protected:
    void awake() override;
};

// One step of the layout: the child's rectangle inside `parent` (screen pixels) with canvas scale
// `scale`; `rt` may be null (fills the parent). Moves and scales from the Transform are included.
UiRect layoutRect(const UiRect& parent, float scale, const RectTransform* rt, const Transform* t);

}  // namespace vt
