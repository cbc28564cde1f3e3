#pragma once
// The scene fields every Selectable shares, declared for each concrete widget type.
#include "platform/scene/Registry.h"
#include "platform/ui/Selectable.h"

namespace vt {

template <class T>
void describeSelectable(TypeBuilder<T>& t) {
    t.field("interactable", static_cast<bool T::*>(&Selectable::interactable));
    t.field("normalColor", static_cast<Color T::*>(&Selectable::normalColor));
    t.field("pressedColor", static_cast<Color T::*>(&Selectable::pressedColor));
    t.field("disabledColor", static_cast<Color T::*>(&Selectable::disabledColor));
    t.field("pressedSprite", static_cast<std::string T::*>(&Selectable::pressedSprite));
    t.field("disabledSprite", static_cast<std::string T::*>(&Selectable::disabledSprite));
}

}  // namespace vt
