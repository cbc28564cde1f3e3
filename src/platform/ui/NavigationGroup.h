#pragma once
// How the buttons below an object take part in keyboard and pad focus navigation (FocusNavigator.h).
// Without one, every button a tap could reach can take the focus.
//   navigable  false: the buttons below never take the focus, and while one of them is showing
//              (a tap could reach it) navigation stands aside entirely, so the keys it would use
//              stay with the game. The riding HUD sets this: its arrows steer the bike, Space
//              jumps and pad B brakes.
//   modal      true: while this object shows a button that can take the focus, the focus stays
//              among its buttons, also when others around it are still showing (a dialog that
//              does not cover the whole screen); it also overrides a non-navigable HUD below it.
//              The topmost modal group (drawn last) wins.
//   {"type": "NavigationGroup", "navigable": false}
#include "platform/core/Component.h"

namespace vt {

class NavigationGroup : public Component {
public:
    bool navigable = true;
    bool modal = false;
};

}  // namespace vt
