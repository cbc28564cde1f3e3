/*
 * Keeps a count of the fingers held on a widget, which gates the pointer hooks and selects the
 * pressed look; the interactable flag overrides that look.
 */
#include "platform/ui/Selectable.h"

namespace vt {

void Selectable::setInteractable(bool on) { interactable = on; }

Color Selectable::currentTint() const {
    if (!interactable) return disabledColor;
    return isPressed() ? pressedColor : normalColor;
}

const std::string* Selectable::currentSpriteOverride() const {
    if (!interactable) return disabledSprite.empty() ? nullptr : &disabledSprite;
    if (isPressed()) return pressedSprite.empty() ? nullptr : &pressedSprite;
    return nullptr;
}

void Selectable::pointerDown(const UiPointer& p) {
    if (++pressCount_ == 1) onPointerDown(p);
}

void Selectable::pointerDrag(const UiPointer& p) {
    if (pressCount_ > 0) onPointerDrag(p);
}

void Selectable::pointerUp(const UiPointer& p, bool cancelled) {
    // An up without a matching down is dropped: a negative count would keep the next press from
    // reaching onPointerDown.
    if (pressCount_ <= 0) return;
    if (--pressCount_ == 0) onPointerUp(p, cancelled);
}

}  // namespace vt
