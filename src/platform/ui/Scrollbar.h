#pragma once
// A scroll bar: a handle that slides along the bar. value 0..1 is the handle's place (0 at the
// start of `direction`), size 0..1 its length relative to the bar. A linked ScrollRect sets the
// size from how much of its content shows, and follows the value (and sets it when the list is
// dragged). Dragging the handle or touching the bar moves it when interactable.
//   handleRect      the handle element; its parent's rect is the sliding area
//   direction       "BottomToTop" (default), "TopToBottom", "LeftToRight", "RightToLeft"
//   onValueChanged  calls made when the value changes; a call without an "arg" gets the value
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiCall.h"
#include "platform/ui/UiEnums.h"

namespace vt {

class Scrollbar : public Selectable {
public:
    float value = 0;
    float size = 0.2f;
    UiDirection direction = UiDirection::BottomToTop;
    Ref<RectTransform> handleRect;
    std::vector<UiCall> onValueChanged;

    void setValue(float v);
    void updateVisuals();
    void beforeLayout() override { updateVisuals(); }

protected:
    void awake() override;
    void onPointerDown(const UiPointer& p) override;
    void onPointerDrag(const UiPointer& p) override;

private:
    float along(Vec2 p, const UiRect& area) const;  // 0..1 along the direction
    float grabOffset_ = 0;
    bool grabbed_ = false;
};

}  // namespace vt
