#pragma once
// The base of the widgets a touch can operate: Button, Slider, Scrollbar.
//   interactable   false: the widget shows its disabled look and ignores touches. It still
//                  catches them (its image is still there), so a disabled button also keeps a
//                  touch from reaching whatever lies below it, as a greyed-out button on top
//                  should.
//   normalColor / pressedColor / disabledColor   tints of the target graphic (the Image or Text
//                  on the same object) for each look
//   pressedSprite / disabledSprite   optional sprites swapped in for those looks
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/UiDrawList.h"

namespace vt {

struct UiPointer {
    int fingerId = 0;
    Vec2 position;       // pixels, top-left origin
    Vec2 pressPosition;  // where it went down
    bool over = false;   // the pointer is over this widget (set for up events)
};

class Selectable : public Component {
public:
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::string pressedSprite;
    std::string disabledSprite;

    bool isInteractable() const { return interactable && isActiveAndEnabled(); }
    void setInteractable(bool on);
    bool isPressed() const { return pressCount_ > 0; }
    Color currentTint() const;
    const std::string* currentSpriteOverride() const;

    // Pointer events, sent by the UI system to the widget a touch went down on.
    // Down and up come in pairs: every down gets its up (cancelled touches and widgets that are
    // switched off or made non-interactable while held included; those get theirs at the next
    // frame's input, never from inside the call that switched them off). With several fingers on
    // one widget, the hooks see the first down and the last up.
    void pointerDown(const UiPointer& p);
    void pointerDrag(const UiPointer& p);
    void pointerUp(const UiPointer& p, bool cancelled);
    // Called by the layout right before the widget's children are laid out (sliders and bars
    // place their fill and handle here).
    virtual void beforeLayout() {}

protected:
    virtual void onPointerDown(const UiPointer&) {}
    virtual void onPointerDrag(const UiPointer&) {}
    virtual void onPointerUp(const UiPointer&, bool /*cancelled*/) {}

private:
    friend class UiSystem;
    int pressCount_ = 0;
};

}  // namespace vt
