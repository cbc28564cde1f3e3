// Touches reach the topmost widget only; disabled buttons take nothing and shield what is below;
// hold buttons report press and release; bindings call methods by name with their argument.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenTexture.h"

namespace vt::test {
namespace {

using Heard = std::vector<std::string>;

constexpr Vec2 kOverlap{200, 150};  // under both Lower and Upper (Upper is drawn later: on top)
constexpr Vec2 kLowerOnly{120, 110};
constexpr Vec2 kEmpty{1000, 250};  // only the backdrop panel

// heard() empties the notes, so each comparison sees just the tap before it. The last tap shows
// that the backdrop calls nothing.
TEST(UiButtons, ClickGoesToTheTopmostButtonOnly) {
    UiContext u;
    u.tap(kOverlap);
    EXPECT_EQ(u.heard(), Heard{"press:upper"});
    u.tap(kLowerOnly);
    EXPECT_EQ(u.heard(), Heard{"press:lower"});
    u.tap(kEmpty);
    EXPECT_EQ(u.heard(), Heard{});
}

TEST(UiButtons, NonInteractableButtonGetsNothingAndShieldsTheOneBelow) {
    UiContext u;
    u.get<Button>("Canvas/Upper").setInteractable(false);
    u.tap(kOverlap);
    EXPECT_EQ(u.heard(), Heard{});
    // The hit test still finds the disabled button, which is why the touch ends there and never
    // falls through to Lower.
    EXPECT_EQ(u.ui().widgetAt(kOverlap), &u.get<Button>("Canvas/Upper"));
    u.tap(kLowerOnly);
    EXPECT_EQ(u.heard(), Heard{"press:lower"});
    // Switched off entirely, it no longer covers anything.
    u.object("Canvas/Upper").setActive(false);
    u.tap(kOverlap);
    EXPECT_EQ(u.heard(), Heard{"press:lower"});
}

TEST(UiButtons, DisabledLookIsDrawn) {
    UiContext u;
    auto& b = u.get<Button>("Canvas/Upper");
    EXPECT_EQ(b.currentTint(), b.normalColor);
    b.setInteractable(false);
    EXPECT_EQ(b.currentTint(), b.disabledColor);
    UiDrawList list;
    u.ui().buildUi(list);
    const UiRect r = u.rectOf("Canvas/Upper");
    bool found = false;
    // Quads in the draw list carry no names, so the button's is recognised by position and width.
    // Without the found flag the test would pass when no quad matched.
    for (const UiQuad& q : list.quads)
        if (q.rect.x == r.x && q.rect.y == r.y && q.rect.w == r.w) {
            found = true;
            EXPECT_FLOAT_EQ(q.color.a, b.disabledColor.a);
            EXPECT_FLOAT_EQ(q.cornerRadius, 12);
        }
    EXPECT_TRUE(found);
}

TEST(UiButtons, ALabelOnAButtonLeavesTheTouchToTheButton) {
    UiContext u;
    // The point is the centre of the button's own rectangle, not the label's.
    u.tap(u.centreOf("Canvas/Labelled"));
    EXPECT_EQ(u.heard(), Heard{"press:labelled"});
}

// What counts is where the finger is when it lifts, not the way it took: sliding off and lifting
// gives no click, sliding off and coming back gives one.
TEST(UiButtons, ClickNeedsTheFingerToLiftOverTheButton) {
    UiContext u;
    u.press(kOverlap);
    u.moveTo(kEmpty);
    u.release();
    EXPECT_EQ(u.heard(), Heard{});
    u.press(kOverlap);
    u.moveTo(kEmpty);
    u.moveTo(kOverlap);
    u.release();
    EXPECT_EQ(u.heard(), Heard{"press:upper"});
}

TEST(UiButtons, CancelledTouchDoesNotClick) {
    UiContext u;
    u.press(kOverlap);
    u.input().touchCancel(0, u.input().nextFrame());
    // Two frames, so that a click delivered late would still be caught.
    u.frames(2);
    EXPECT_EQ(u.heard(), Heard{});
}

// A hold button keeps its press until the finger lifts, wherever the finger goes, unlike a click.
// Holding still or sliding must not report again, so the notes stay empty until the release.
TEST(UiButtons, HoldButtonReportsPressAndRelease) {
    UiContext u;
    const Vec2 throttle = u.centreOf("Canvas/HUD/Throttle");
    u.press(throttle);
    EXPECT_EQ(u.heard(), Heard{"hold:true"});
    EXPECT_TRUE(u.get<Button>("Canvas/HUD/Throttle").isPressed());
    u.frames(5);           // held still
    u.moveTo({600, 300});  // the thumb slides off: still held
    EXPECT_EQ(u.heard(), Heard{});
    u.release();
    EXPECT_EQ(u.heard(), Heard{"hold:false"});
    EXPECT_FALSE(u.get<Button>("Canvas/HUD/Throttle").isPressed());
}

// The button stays held while at least one finger is on it. The second press adds no "hold:true"
// and the first lift no "hold:false", so one entry is heard after three events.
TEST(UiButtons, TwoFingersOnOneHoldButtonReleaseWithTheLast) {
    UiContext u;
    const Vec2 throttle = u.centreOf("Canvas/HUD/Throttle");
    u.press(throttle, 0);
    u.press(throttle + Vec2{10, 0}, 1);
    u.release(0);
    EXPECT_EQ(u.heard(), Heard{"hold:true"});
    u.release(1);
    EXPECT_EQ(u.heard(), Heard{"hold:false"});
}

TEST(UiButtons, HeldButtonSwitchedOffIsReleasedNextFrameOnce) {
    UiContext u;
    const Vec2 throttle = u.centreOf("Canvas/HUD/Throttle");
    u.press(throttle);
    // Drops the "hold:true" of the press, so the checks below see only what follows.
    u.heard();
    u.object("Canvas/HUD").setActive(false);  // the pause hides the HUD while the thumb is down
    EXPECT_EQ(u.heard(), Heard{});            // not from inside the call that hid it
    u.frames(1);
    EXPECT_EQ(u.heard(), Heard{"hold:false"});
    u.object("Canvas/HUD").setActive(true);
    // The finger is still down when the HUD returns. That must not start a new press, and the
    // later lift must not report a second release.
    u.frames(1);
    u.release();
    EXPECT_EQ(u.heard(), Heard{});  // that finger's press is over
}

// Same rule as for switching off: a button that can no longer be used must not stay held, and the
// release comes with the next frame though the finger never lifts.
TEST(UiButtons, HeldButtonMadeNonInteractableIsReleased) {
    UiContext u;
    u.press(u.centreOf("Canvas/HUD/Throttle"));
    u.heard();
    u.get<Button>("Canvas/HUD/Throttle").setInteractable(false);
    u.frames(1);
    EXPECT_EQ(u.heard(), Heard{"hold:false"});
}

TEST(UiButtons, ScreenTextureHitTestSeesRawTouchesAndBlocksNothing) {
    UiContext u;
    auto& steer = u.get<ScreenTexture>("Canvas/HUD/Steer");
    // These points put the area's right edge between x 639 and 641 and its top between y 300 and
    // 360.
    EXPECT_TRUE(steer.hitTest({100, 700}));
    EXPECT_TRUE(steer.hitTest({639, 360}));
    EXPECT_FALSE(steer.hitTest({641, 700}));
    EXPECT_FALSE(steer.hitTest({100, 300}));
    // Drawn over the lower-left buttons' area, yet touches there still reach buttons.
    u.object("Canvas/Lower").getComponent<RectTransform>()->anchoredPosition = {100, 500};
    u.tap({150, 550});
    EXPECT_EQ(u.heard(), Heard{"press:lower"});
    // Hiding the parent is enough: the same point that hit at the start now misses.
    u.object("Canvas/HUD").setActive(false);
    EXPECT_FALSE(steer.hitTest({100, 700}));
}

TEST(UiButtons, CodeListenersAndTheClickMethod) {
    UiContext u;
    auto& b = u.get<Button>("Canvas/Lower");
    int clicks = 0;
    b.addClickListener([&] { ++clicks; });
    u.tap(kLowerOnly);
    EXPECT_EQ(clicks, 1);
    // click() takes the same route as a tap: it runs the listener and the scene's binding, and
    // does nothing once the button is not interactable.
    b.click();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(u.heard(), (Heard{"press:lower", "press:lower"}));
    b.setInteractable(false);
    b.click();
    EXPECT_EQ(clicks, 2);
}

// Three buttons, each 100 wide, at x 0, 200 and 400, each with one fault: a method that does not
// exist, text where a bool is wanted, and a target without the component. The names and types
// themselves are known, so the scene still loads.
const char* kBadBindings = R"({"name": "bad", "objects": [
  {"name": "scripts", "components": [{"type": "UiProbe"}]},
  {"name": "Plain"},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "NoMethod", "components": [
      {"type": "RectTransform", "anchor": "topLeft", "sizeDelta": [100, 100]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "scripts", "component": "UiProbe", "method": "Nope", "arg": "x"}]}]},
    {"name": "WrongArg", "components": [
      {"type": "RectTransform", "anchor": "topLeft", "anchoredPosition": [200, 0], "sizeDelta": [100, 100]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "scripts", "component": "UiProbe", "method": "Hold", "arg": "yes"}]}]},
    {"name": "NotThere", "components": [
      {"type": "RectTransform", "anchor": "topLeft", "anchoredPosition": [400, 0], "sizeDelta": [100, 100]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Plain", "component": "UiProbe", "method": "Tap"}]}]}]}]})";

// The load leaves each line once in the log. The taps at x 50, 250 and 450 hit one button each and
// add its line again, giving two, while the probe hears nothing.
TEST(UiButtons, BadBindingsAreClearLogLinesAtStartAndWhenUsed) {
    UiContext u("");
    ASSERT_EQ(u.ctx.loadJson(kBadBindings), "");
    const std::string noMethod = "UI: Canvas/NoMethod onClick: component 'UiProbe' has no method 'Nope'";
    const std::string wrongArg = "UI: Canvas/WrongArg onClick: UiProbe.Hold takes bool, the binding gives \"yes\"";
    const std::string notThere = "UI: Canvas/NotThere onClick: 'Plain' has no component 'UiProbe'";
    for (const std::string& line : {noMethod, wrongArg, notThere}) EXPECT_EQ(u.ctx.log().count(line), 1u) << line;
    u.tap({50, 50});
    u.tap({250, 50});
    u.tap({450, 50});
    for (const std::string& line : {noMethod, wrongArg, notThere}) EXPECT_EQ(u.ctx.log().count(line), 2u) << line;
    EXPECT_EQ(u.heard(), Heard{});
}

// The binding is the JSON object put into the scene's onClick list; the error is a part of the
// text the load must return.
struct BadLoad {
    const char* binding;
    const char* error;
};

// Unlike the bindings above, which load and then log, these name an unknown type or object, lack a
// member or have one too many, and so stop the load with an error.
TEST(UiButtons, BindingsThatCannotResolveFailTheLoad) {
    const BadLoad cases[] = {
        {R"({"target": "scripts", "component": "NoSuchType", "method": "Tap"})", "unknown component type 'NoSuchType'"},
        {R"({"target": "Missing", "component": "UiProbe", "method": "Tap"})", "Missing"},
        {R"({"target": "scripts", "method": "Tap"})", "a call needs target, component and method"},
        {R"({"target": "scripts", "component": "UiProbe", "method": "Tap", "when": 1})", "unknown member 'when'"},
    };
    for (const BadLoad& c : cases) {
        // A new context per case, so one failed load cannot affect the next.
        UiContext u("");
        // The binding lands inside the open onClick array. The closing text then ends, from the
        // inside out, onClick, Button, components, B, children, Canvas, objects and the scene.
        std::string scene = std::string(R"({"name": "b", "objects": [
          {"name": "scripts", "components": [{"type": "UiProbe"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "B", "components": [{"type": "Button", "onClick": [)") +
                            c.binding + "]}]}]}]}";
        std::string err = u.ctx.loadJson(scene);
        EXPECT_NE(err.find(c.error), std::string::npos) << "got: " << err;
    }
}

}  // namespace
}  // namespace vt::test
