#pragma once
// Sets the level list's scroll bar to the region of the player's progress, once, before its
// first frame (MainMenu::scrollValueFor has the table).
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vt {
class Scrollbar;
}

class ScrollChecker : public vt::Behaviour {
public:
    static vt::Ref<ScrollChecker> instance;
    vt::Ref<vt::Scrollbar> rect;

protected:
    void start() override;
};
