#pragma once
// Keyboard and pad focus over the buttons on screen, so every screen works without a pointer.
// The UI system owns one and calls it in phase 1 of each frame, before it routes the touches.
//
//   move     arrow keys, the pad's d-pad or its left stick: to the nearest button in that
//            direction (by the buttons' laid-out rectangles); Tab / Shift+Tab: the next /
//            previous button in reading order (rows top to bottom, left to right), wrapping.
//            A held direction repeats after 0.4 s, every 0.12 s (real time: menus paused at
//            time scale 0 still move).
//   press    Enter or Space, pad A: the focused button goes down and, when the key comes up
//            with the focus still on it, up with a click: the same calls as a tap (onPress,
//            onRelease, onClick). A press that loses its button (hidden, disabled, focus moved)
//            is released without a click.
//   back     Escape is the back key already (Input::backKeyDown); pad B becomes it too while
//            navigation is active, and pad Start while a non-navigable HUD or a modal group
//            shows (Start pauses a ride and resumes it; B brakes while riding).
// Which buttons: active, interactable Buttons that a tap at the middle of their visible part
// would reach, so nothing hidden, disabled, clipped away or covered by a panel on top is ever
// focused. Buttons of a scrolling list scrolled out of view count too while the list itself is
// reachable; the list scrolls to show the one that takes the focus. NavigationGroup narrows this:
// a modal group keeps the focus inside itself, a non-navigable one (the riding HUD) makes
// navigation stand aside while it shows, so the arrows, Space and pad B stay the bike's.
//
// The focus is shown (a ring around the button) only after a navigation key or pad use, and hidden
// again by the next touch or mouse press: pointer players see nothing new. The first key only shows
// the focus where it is (it moves or presses from the next one on). When the focused button goes
// away (a panel switched), the focus goes to the last focused button that is back on screen, else
// to the first one in the scene's order that is in view.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/Button.h"

namespace vt {

class Input;
class ScrollRect;
class UiSystem;

enum class NavMove : std::uint8_t { None, Up, Down, Left, Right, Next, Previous };

class FocusNavigator {
public:
    explicit FocusNavigator(UiSystem& ui) : ui_(ui) {}

    struct Target {
        Button* button = nullptr;
        UiRect rect;     // laid out, screen pixels (may lie outside its list's view)
        UiRect visible;  // the part not clipped away (w 0 for a list button out of view)
        UiRect home;     // where it sits with its list scrolled to the start (reading order)
        ScrollRect* list = nullptr;
    };

    // One frame of keys and pad; dt is the real frame length (key repeat).
    void poll(Input& in, float dt);
    // A finger or the mouse went down: the focus hides.
    void pointerUsed() { visible_ = false; }

    // The buttons the focus can reach right now, in draw order; false when navigation stands
    // aside (nothing to focus, or a non-navigable group is showing).
    bool scan(std::vector<Target>& out);
    // Moves the focus as a key would (the focus becomes visible); tests and tools use it too.
    void move(NavMove m);
    Button* focused() const { return focused_.get(); }
    // The ring shows: a key was used, navigation is active (no HUD in charge) and a button has it.
    bool focusVisible() const { return visible_ && active_ && focused_.get() != nullptr; }
    // Puts the focus on b (when it can take it) and shows it.
    bool focus(Button* b);

    // The ring around the focused button, drawn over everything else.
    void paint(UiDrawList& out);

private:
    void validate(const std::vector<Target>& targets);
    bool ensureFocus(const std::vector<Target>& targets);
    void setFocus(const Target& t);
    void pressDown(int source);
    void pressUp(bool click);
    void scrollIntoView(const Target& t);
    NavMove heldDirection(const Input& in) const;

    UiSystem& ui_;
    Ref<Button> focused_;
    std::vector<Ref<Button>> recent_;  // last focused first
    bool visible_ = false;
    bool active_ = false;
    bool riding_ = false;  // the last scan saw a non-navigable group or a modal one
    // A press by key or pad that is still down.
    Ref<Button> held_;
    int heldSource_ = 0;  // 1 Enter, 2 Space, 3 pad A
    NavMove repeatDir_ = NavMove::None;
    float repeatIn_ = 0;
    std::vector<Target> targets_;
};

}  // namespace vt
