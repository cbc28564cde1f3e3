// Keyboard and pad focus: moves follow the layout, skip what cannot be tapped, stay inside modal
// dialogs, scroll lists; presses take the tap's path; pad B is the back key; the riding HUD keeps
// its keys.
#include <gtest/gtest.h>

#include <functional>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"

namespace vt::test {
namespace {

using Heard = std::vector<std::string>;

// Wraps the menu scene with one-call key and pad presses. Each runs enough frames for both the
// press and the release to be handled, so the focus can be read right after.
class Nav {
public:
    Nav() : u("platform/ui/fixtures/menu_nav.json") {}
    UiContext u;

    FocusNavigator& nav() { return u.ui().navigator(); }
    // Gives empty text while the focus is hidden, even if the navigator still remembers a button.
    // Tests that need the remembered one ask nav().focused().
    std::string focused() {
        Button* b = nav().focusVisible() ? nav().focused() : nullptr;
        return b ? b->gameObject().name() : "";
    }
    void key(Key k) {
        u.input().tapKey(k, u.input().nextFrame());
        u.frames(2);
    }
    void shiftTab() {
        const long long f = u.input().nextFrame();
        // Shift goes down before Tab in the same frame and comes up one frame later, so Tab is
        // seen with Shift held.
        u.input().keyDown(Key::LeftShift, f).tapKey(Key::Tab, f).keyUp(Key::LeftShift, f + 1);
        u.frames(2);
    }
    void pad(int button) {
        const long long f = u.input().nextFrame();
        u.input().padButton(1, button, true, f).padButton(1, button, false, f + 1);
        u.frames(2);
    }
    // Shows the focus (on Play, the first button of the scene) with a first key.
    void reveal() {
        key(Key::Tab);
        ASSERT_EQ(focused(), "Play");
    }
    // focus() refuses a button that cannot be reached, so this also checks that the starting point
    // is valid.
    void focusOn(const std::string& path) { ASSERT_TRUE(nav().focus(&u.get<Button>(path))); }
    void show(const std::string& path, bool on) {
        u.object(path).setActive(on);
        // The navigator reacts to shown or hidden objects on the next frame, not inside
        // setActive().
        u.frames(1);
    }
    // The draw list does not say what a quad belongs to, so the ring is recognised by its exact
    // colour. It is made of four quads when shown.
    int ringQuads() {
        UiDrawList list;
        u.ui().buildUi(list);
        int n = 0;
        for (const UiQuad& q : list.quads)
            if (q.color.r == 1.0f && q.color.g == 0.8f && q.color.b == 0.15f) ++n;
        return n;
    }
};

// The start is a path below "Canvas"; the expected value is just the button's name.
struct MoveCase {
    const char* start;
    std::vector<Key> keys;
    const char* expected;
};

TEST(UiFocus, ArrowsPickTheNearestButtonThatWay) {
    const std::vector<MoveCase> cases = {
        {"Main/Play", {Key::DownArrow}, "Garage"},
        {"Main/Play", {Key::DownArrow, Key::DownArrow}, "Settings"},
        {"Main/Settings", {Key::UpArrow, Key::UpArrow}, "Play"},
        {"Main/Play", {Key::UpArrow}, "Coins"},  // the only thing above, off to the side
        {"Main/Garage", {Key::LeftArrow}, "Left"},
        {"Main/Left", {Key::LeftArrow}, "Left"},        // nothing further: stays
        {"Main/Garage", {Key::RightArrow}, "Far"},      // skips the disabled one between
        {"Main/Left", {Key::DownArrow}, "Settings"},    // the covered button below is skipped
        {"Main/Settings", {Key::RightArrow}, "Item0"},  // into the list, level with it
        {"Main/Far", {Key::DownArrow}, "Item0"},
        {"Main/Far", {Key::LeftArrow, Key::LeftArrow}, "Left"},
        {"Main/Coins", {Key::DownArrow}, "Far"},
    };
    for (const MoveCase& c : cases) {
        // A new scene per case, since the navigator remembers earlier focus and that could sway
        // the next case.
        Nav n;
        // The first key only shows the focus, so it is spent here; otherwise the first arrow of
        // the case would not move.
        n.reveal();
        n.focusOn(std::string("Canvas/") + c.start);
        for (Key k : c.keys) n.key(k);
        EXPECT_EQ(n.focused(), c.expected) << "from " << c.start << " with " << c.keys.size() << " keys";
    }
}

TEST(UiFocus, TabWalksReachableButtonsInReadingOrderAndWraps) {
    Nav n;
    n.reveal();
    std::vector<std::string> seen{n.focused()};
    // Twelve steps over twelve buttons give thirteen names, with Play at both ends. Coins lies
    // above Play, so it is first in reading order, and the walk wraps from Item5 at the bottom to
    // Coins before it reaches Play again.
    for (int i = 0; i < 12; ++i) {
        n.key(Key::Tab);
        seen.push_back(n.focused());
    }
    // Rows top to bottom, left to right; list items out of view are in the walk too.
    const std::vector<std::string> expected{"Play",  "Left",  "Garage", "Far",   "Settings", "Item0", "Item1",
                                            "Item2", "Item3", "Item4",  "Item5", "Coins",    "Play"};
    EXPECT_EQ(seen, expected);
    n.shiftTab();
    // Going backwards crosses the same two seams: Play to Coins, then Coins to Item5.
    EXPECT_EQ(n.focused(), "Coins");
    n.shiftTab();
    EXPECT_EQ(n.focused(), "Item5");
}

TEST(UiFocus, FocusStaysOffButtonsThatGoAwayAndComesBack) {
    Nav n;
    n.reveal();
    n.key(Key::DownArrow);
    ASSERT_EQ(n.focused(), "Garage");
    // Disabled under the focus: it moves to the button focused before.
    n.u.get<Button>("Canvas/Main/Garage").setInteractable(false);
    n.u.frames(1);
    EXPECT_EQ(n.focused(), "Play");
    n.key(Key::DownArrow);
    EXPECT_EQ(n.focused(), "Settings") << "over the disabled Garage to the next one below";
    n.u.get<Button>("Canvas/Main/Garage").setInteractable(true);
    // Covered by the sheet when it moves over a focused button.
    n.focusOn("Canvas/Main/Left");
    // Nothing about Left itself changes here; only the sheet moves. A button under another widget
    // cannot be tapped, so it may not keep the focus either.
    n.u.get<RectTransform>("Canvas/Main/Sheet").anchoredPosition = {150, 200};
    n.u.frames(1);
    // Which button takes over is left open; the rule is that a covered one does not keep the
    // focus.
    EXPECT_NE(n.focused(), "Left");
    // Asking for a covered or a disabled button by code is refused as well, with false.
    EXPECT_FALSE(n.nav().focus(&n.u.get<Button>("Canvas/Main/Left")));
    EXPECT_FALSE(n.nav().focus(&n.u.get<Button>("Canvas/Main/Disabled")));
}

TEST(UiFocus, ModalDialogAndFullScreenOverlayKeepTheFocus) {
    Nav n;
    n.reveal();
    // Moves off Play first, so that the return to Garage below shows a remembered focus and not
    // the scene's default.
    n.key(Key::DownArrow);
    n.show("Canvas/Dialog", true);
    EXPECT_EQ(n.focused(), "Yes") << "the dialog takes the focus at once";
    // Keys in several directions, all of which must end on one of the dialog's two buttons, with
    // the menu still behind it.
    for (Key k : {Key::Tab, Key::Tab, Key::UpArrow, Key::LeftArrow}) {
        n.key(k);
        EXPECT_TRUE(n.focused() == "Yes" || n.focused() == "No") << n.focused();
    }
    n.show("Canvas/Dialog", false);
    EXPECT_EQ(n.focused(), "Garage") << "back where it was before the dialog";
    // Not flagged, but covering everything: only its own button can be reached.
    n.show("Canvas/Overlay", true);
    EXPECT_EQ(n.focused(), "Close");
    n.key(Key::Tab);
    n.key(Key::DownArrow);
    EXPECT_EQ(n.focused(), "Close");
    // Pressing through the focus shows that Close is really the active button, not just the one
    // reported.
    n.key(Key::Return);
    EXPECT_EQ(n.u.heard(), Heard{"press:close"});
}

// When no focus has been shown yet, the navigator picks the first button itself. It must pick one
// in view, since choosing Item0 would scroll the list back to the top.
TEST(UiFocus, FirstFocusOfAScrolledListIsAnItemInView) {
    Nav n;
    n.u.get<ScrollRect>("Canvas/Main/List").setVerticalPosition(0);  // scrolled to the end
    n.show("Canvas/Overlay", true);
    // The overlay stays as a cover but offers no button of its own.
    n.show("Canvas/Overlay/Close", false);
    n.u.get<RectTransform>("Canvas/Overlay").anchor = "";  // a sheet over all but the list
    n.u.get<RectTransform>("Canvas/Overlay").anchorMin = {0, 0};
    // Both anchors sit at the left edge and span the full height, so the sheet is 880 wide and as
    // tall as its parent.
    n.u.get<RectTransform>("Canvas/Overlay").anchorMax = {0, 1};
    n.u.get<RectTransform>("Canvas/Overlay").pivot = {0, 0};
    n.u.get<RectTransform>("Canvas/Overlay").sizeDelta = {880, 0};
    // Far and Coins are hidden too, which leaves the list's items as the choices.
    n.show("Canvas/Main/Far", false);
    n.show("Canvas/Main/Coins", false);
    n.key(Key::Tab);
    EXPECT_EQ(n.focused(), "Item4");
    // Position 0 is the end of the list and 1 the top, so a value near 0 means it stayed where it
    // was.
    EXPECT_LT(n.u.get<ScrollRect>("Canvas/Main/List").verticalPosition(), 0.05f) << "the list did not jump back";
}

TEST(UiFocus, ListScrollsToShowTheFocusedItem) {
    Nav n;
    n.reveal();
    n.focusOn("Canvas/Main/List/Content/Item0");
    // Five moves from Item0 reach Item5, the last, which starts out of view; the list must have
    // followed.
    for (int i = 0; i < 5; ++i) n.key(Key::DownArrow);
    ASSERT_EQ(n.focused(), "Item5");
    const UiRect view = n.u.rectOf("Canvas/Main/List");
    const UiRect item = n.u.rectOf("Canvas/Main/List/Content/Item5");
    EXPECT_GE(item.y, view.y);
    // Half a unit of slack for rounding in the scroll position.
    EXPECT_LE(item.y + item.h, view.y + view.h + 0.5f);
    EXPECT_LT(n.u.get<ScrollRect>("Canvas/Main/List").verticalPosition(), 0.05f);
    n.key(Key::Return);
    // Item5's binding passes 6, so the press reached the item that was scrolled into view.
    EXPECT_EQ(n.u.heard(), Heard{"level:6"});
    for (int i = 0; i < 5; ++i) n.key(Key::UpArrow);
    EXPECT_EQ(n.focused(), "Item0");
    EXPECT_GT(n.u.get<ScrollRect>("Canvas/Main/List").verticalPosition(), 0.95f);
}

TEST(UiFocus, EnterSpaceAndPadAPressLikeATap) {
    // Each source sends just the press or just the release, so the test can look at the button
    // while it is held. The void casts give both arms of the choice one type and drop the returned
    // input.
    const std::vector<std::pair<const char*, std::function<void(Nav&, bool)>>> sources = {
        {"Enter",
         [](Nav& n, bool down) {
             down ? (void)n.u.input().keyDown(Key::Return, n.u.input().nextFrame())
                  : (void)n.u.input().keyUp(Key::Return, n.u.input().nextFrame());
         }},
        {"Space",
         [](Nav& n, bool down) {
             down ? (void)n.u.input().keyDown(Key::Space, n.u.input().nextFrame())
                  : (void)n.u.input().keyUp(Key::Space, n.u.input().nextFrame());
         }},
        {"pad A", [](Nav& n, bool down) { n.u.input().padButton(1, 0, down, n.u.input().nextFrame()); }},
    };
    for (const auto& [name, hit] : sources) {
        Nav n;
        n.reveal();
        n.key(Key::DownArrow);
        hit(n, true);
        n.u.frames(1);
        EXPECT_EQ(n.u.heard(), Heard{"hold:true"}) << name;
        EXPECT_TRUE(n.u.get<Button>("Canvas/Main/Garage").isPressed()) << name;
        hit(n, false);
        n.u.frames(1);
        // Garage has a hold binding and a click binding. On release the hold ends first and the
        // click follows, the order the probe must note.
        EXPECT_EQ(n.u.heard(), (Heard{"hold:false", "press:garage"})) << name;
        EXPECT_FALSE(n.u.get<Button>("Canvas/Main/Garage").isPressed()) << name;
        // Switched off while held: released without a click.
        hit(n, true);
        n.u.frames(1);
        // Hiding the button ends the hold by itself, and the key's later release must then add
        // neither a second "hold:false" nor a click.
        n.u.object("Canvas/Main/Garage").setActive(false);
        n.u.frames(1);
        hit(n, false);
        n.u.frames(1);
        EXPECT_EQ(n.u.heard(), (Heard{"hold:true", "hold:false"})) << name;
    }
}

TEST(UiFocus, HiddenUntilAKeyAndHiddenAgainByATouch) {
    Nav n;
    EXPECT_EQ(n.ringQuads(), 0);
    // The first Enter only shows the focus: nothing invisible gets pressed.
    n.key(Key::Return);
    EXPECT_EQ(n.focused(), "Play");
    EXPECT_EQ(n.u.heard(), Heard{});
    EXPECT_EQ(n.ringQuads(), 4);
    n.u.tap(n.u.centreOf("Canvas/Main/Far"));
    // A touch works as usual and hides the ring, but does not move the focus to Far: the next key
    // brings back Play.
    EXPECT_EQ(n.u.heard(), Heard{"press:far"});
    EXPECT_EQ(n.focused(), "");
    EXPECT_EQ(n.ringQuads(), 0);
    // The next key shows it where it was, without moving.
    n.key(Key::DownArrow);
    EXPECT_EQ(n.focused(), "Play");
    // The engine's report gives the full path, where focused() gives just the name.
    EXPECT_EQ(n.u.ctx.engine().report()["ui"]["focus"], "Canvas/Main/Play");
}

TEST(UiFocus, PadMovesByDpadAndStickAndRepeatsWhileHeld) {
    const std::vector<std::pair<const char*, std::function<void(Nav&, bool)>>> sources = {
        {"arrow",
         [](Nav& n, bool on) {
             on ? (void)n.u.input().keyDown(Key::DownArrow, n.u.input().nextFrame())
                : (void)n.u.input().keyUp(Key::DownArrow, n.u.input().nextFrame());
         }},
        {"d-pad", [](Nav& n, bool on) { n.u.input().padButton(1, 12, on, n.u.input().nextFrame()); }},
        {"stick",
         [](Nav& n, bool on) {
             // Down is negative y on the stick. The small sideways part must not turn the step
             // into a move to the right.
             n.u.input().padStick(1, on ? Vec2{0.1f, -0.9f} : Vec2{0, 0}, n.u.input().nextFrame());
         }},
    };
    for (const auto& [name, hold] : sources) {
        Nav n;
        n.reveal();
        n.focusOn("Canvas/Main/List/Content/Item0");
        hold(n, true);
        n.u.frames(1);
        EXPECT_EQ(n.focused(), "Item1") << name << ": one step at once";
        n.u.frames(20);  // 0.33 s: before the repeat starts
        EXPECT_EQ(n.focused(), "Item1") << name;
        // Now 36 frames, or 0.6 s, after the first step. Repeats at 0.4 s and 0.52 s take Item1 to
        // Item3; the next would come at 0.64 s.
        n.u.frames(16);  // 0.6 s: the delay and two repeats (0.4 s, 0.52 s)
        EXPECT_EQ(n.focused(), "Item3") << name;
        hold(n, false);
        n.u.frames(30);
        // Half a second without input is longer than the 0.12 s between repeats, and Item3 is not
        // the end of the list, so standing still means the repeat has stopped.
        EXPECT_EQ(n.focused(), "Item3") << name;
    }
}

TEST(UiFocus, PadBIsTheBackKeyWhileNavigating) {
    Nav n;
    // The same service the scripted input feeds, read here the way game code reads it.
    Input& in = *n.u.ctx.engine().service<Input>();
    // Button 1 is B. No key has shown the focus yet, so B must act as back even while the ring is
    // hidden.
    n.u.input().padButton(1, 1, true, n.u.input().nextFrame());
    n.u.frames(1);
    EXPECT_TRUE(in.backKeyDown());
    EXPECT_TRUE(in.getKeyDown(Key::Escape));
    n.u.input().padButton(1, 1, false, n.u.input().nextFrame());
    n.u.frames(1);
    // True for the press alone: once B is released the back key must not stay down.
    EXPECT_FALSE(in.backKeyDown());
    // Escape is the back key as ever, and shows no focus.
    n.u.input().tapKey(Key::Escape, n.u.input().nextFrame());
    n.u.frames(1);
    EXPECT_TRUE(in.backKeyDown());
    EXPECT_EQ(n.focused(), "");
}

TEST(UiFocus, RidingHudKeepsArrowsSpaceAndPadB) {
    Nav n;
    n.reveal();
    n.show("Canvas/HUD", true);
    EXPECT_EQ(n.ringQuads(), 0) << "no ring while the HUD owns the keys";
    Input& in = *n.u.ctx.engine().service<Input>();
    n.u.input().keyDown(Key::RightArrow, n.u.input().nextFrame());
    n.u.frames(1);
    EXPECT_EQ(in.getAxisRaw("Horizontal"), 1.0f);
    // Longer than the 0.4 s repeat delay, so if navigation were still listening the focus would
    // have moved, at once and again on repeat.
    n.u.frames(40);
    n.u.input().keyUp(Key::RightArrow, n.u.input().nextFrame());
    n.key(Key::Space);
    n.key(Key::Return);
    n.u.input().padButton(1, 1, true, n.u.input().nextFrame());
    n.u.frames(1);
    EXPECT_FALSE(in.backKeyDown()) << "pad B brakes while riding";
    // The button itself can still be read, so riding code can use it; only its meaning as the back
    // key is withheld.
    EXPECT_TRUE(in.getJoystickButton(1, 1));
    n.u.input().padButton(1, 1, false, n.u.input().nextFrame());
    n.u.frames(1);
    EXPECT_EQ(n.u.heard(), Heard{}) << "nothing pressed, no HUD button held";
    // Asks the navigator directly, because focused() depends on the ring being visible.
    EXPECT_EQ(n.nav().focused(), &n.u.get<Button>("Canvas/Main/Play")) << "the focus did not move";
    // A dialog over the ride (pause) takes the keys back.
    n.show("Canvas/Dialog", true);
    EXPECT_EQ(n.focused(), "Yes");
    n.show("Canvas/Dialog", false);
    n.show("Canvas/HUD", false);
    // With dialog and HUD both gone the menu has its keys back, and the focus is on the button it
    // had before the ride.
    EXPECT_EQ(n.focused(), "Play");
}

}  // namespace
}  // namespace vt::test
