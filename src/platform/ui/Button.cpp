/*
 * Turns pointer presses and releases into the calls bound in the scene, followed by the listeners
 * added from code. Listener lists are copied before anything is called, so a handler that adds a
 * listener does not disturb the running loop; the new one first runs at the next event.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/ui/SelectableFields.h"

namespace vt {

void Button::awake() {
    const std::string me = gameObject().path();
    checkCalls(onClick, me, "onClick");
    checkCalls(onPress, me, "onPress");
    checkCalls(onRelease, me, "onRelease");
}

void Button::click() {
    if (!isInteractable()) return;
    const std::string me = gameObject().path();
    auto listeners = clickListeners_;
    invokeAll(onClick, me, "onClick");
    for (auto& fn : listeners) fn();
}

void Button::onPointerDown(const UiPointer&) {
    const std::string me = gameObject().path();
    auto listeners = pressListeners_;
    invokeAll(onPress, me, "onPress");
    for (auto& fn : listeners) fn(true);
}

void Button::onPointerUp(const UiPointer& p, bool cancelled) {
    // The release may switch the button off or destroy it: take what the click needs first.
    const std::string me = gameObject().path();
    // A cancelled touch, or one lifted off the button, still gets its release calls but no click.
    const bool clicks = !cancelled && p.over;
    auto listeners = pressListeners_;
    auto click = onClick;
    auto clickListeners = clickListeners_;
    invokeAll(onRelease, me, "onRelease");
    for (auto& fn : listeners) fn(false);
    // Asked again after the release handlers, since one that makes the button non-interactable
    // also stops the click.
    if (clicks && isInteractable()) {
        invokeAll(click, me, "onClick");
        for (auto& fn : clickListeners) fn();
    }
}

VT_COMPONENT(Button) {
    describeSelectable(t);
    t.field("onClick", &Button::onClick);
    t.field("onPress", &Button::onPress);
    t.field("onRelease", &Button::onRelease);
    t.method("Click", &Button::click);
}

}  // namespace vt
