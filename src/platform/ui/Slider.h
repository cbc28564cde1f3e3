#pragma once
// A value between minValue and maxValue, shown by a fill and/or a handle (child elements whose
// anchors the slider sets: the fill spans from the start to the value, the handle sits at the
// value). Dragging along it sets the value when interactable; code sets it with setValue().
//   fillRect, handleRect   references to the child elements (either may be empty)
//   direction              "LeftToRight" (default), "RightToLeft", "BottomToTop", "TopToBottom"
//   wholeNumbers           round the value
//   onValueChanged         calls made when the value changes by touch or setValue; a call without
//                          an "arg" receives the new value
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiCall.h"
#include "platform/ui/UiEnums.h"

namespace vt {

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    UiDirection direction = UiDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    std::vector<UiCall> onValueChanged;

    void setValue(float v);
    float normalizedValue() const;
    // Writes the fill's and handle's anchors for the current value (the UI system calls it each
    // frame, so a value written straight into the field shows too).
    void updateVisuals();
    void beforeLayout() override { updateVisuals(); }

protected:
    void awake() override;
    void onPointerDown(const UiPointer& p) override;
    void onPointerDrag(const UiPointer& p) override;

private:
    void setFromPointer(Vec2 p);
    float clampValue(float v) const;
};

}  // namespace vt
