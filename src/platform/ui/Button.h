#pragma once
// A push button. Each event is a list of method calls bound in the scene (UiCall.h):
//   onClick    a touch went down and came up on the button (and the list did not scroll it away)
//   onPress    a touch went down on it: hold buttons (throttle) call their handler with true here
//   onRelease  that touch came up, anywhere, or was cancelled, or the button was switched off
//              or made non-interactable while held: the same handler with false
// Code can listen too: button->addClickListener([]{ ... }).
//   {"type": "Button", "onPress": [{"target": "scripts", "component": "GamePlayDesign",
//                                   "method": "AccButton", "arg": true}],
//                      "onRelease": [{"target": "scripts", "component": "GamePlayDesign",
//                                     "method": "AccButton", "arg": false}]}
#include <functional>
#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/ui/UiCall.h"

namespace vt {

class Button : public Selectable {
public:
    std::vector<UiCall> onClick;
    std::vector<UiCall> onPress;
    std::vector<UiCall> onRelease;

    void addClickListener(std::function<void()> fn) { clickListeners_.push_back(std::move(fn)); }
    void addPressListener(std::function<void(bool pressed)> fn) { pressListeners_.push_back(std::move(fn)); }
    // Runs the click as if tapped (only when interactable).
    void click();

protected:
    void awake() override;
    void onPointerDown(const UiPointer& p) override;
    void onPointerUp(const UiPointer& p, bool cancelled) override;

private:
    std::vector<std::function<void()>> clickListeners_;
    std::vector<std::function<void(bool)>> pressListeners_;
};

}  // namespace vt
