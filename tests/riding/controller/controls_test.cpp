// Gathering the controls: keys and pad (axes), on-screen button flags, touch textures and tilt,
// and the lean pose they drive.
#include <gtest/gtest.h>

#include <functional>

#include "BikeTestSupport.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenTexture.h"
#include "riding/BodyTrigger.h"

namespace vt::test {
namespace {

// The five flags are compared as one value, so a row fails on a flag that should have stayed off
// as well as on a missing one.
struct Controls {
    bool accelerate, brake, left, right, leftORright;
    bool operator==(const Controls&) const = default;
};
// Lets gtest print both sides of a mismatch by flag name; it is found because it sits in the same
// namespace as Controls.
std::ostream& operator<<(std::ostream& os, const Controls& c) {
    return os << "acc " << c.accelerate << " brake " << c.brake << " left " << c.left << " right " << c.right
              << " either " << c.leftORright;
}

class ControlsTest : public BikeTest {
protected:
    // Filled by position, so the order here has to match the field order of the struct and of the
    // expected rows.
    Controls controls() const { return {bike->accelerate, bike->brake, bike->left, bike->right, bike->leftORright}; }
    // Gives a touch point well inside the texture, in the same screen coordinates that the touch
    // events use.
    Vec2 centreOf(const char* path) {
        UiRect r = ctx.find(path)->getComponent<RectTransform>()->screenRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
};

TEST_F(ControlsTest, KeysPadAndButtonFlagsTable) {
    struct Case {
        const char* name;
        // The number passed in is the next frame's, so the scripted event arrives in the one frame
        // run right after it.
        std::function<void(ScriptedInput&, long long, Motorcycle_Controller&)> press;
        Controls expected;
    };
    const Case cases[] = {
        {"nothing", [](ScriptedInput&, long long, Motorcycle_Controller&) {}, {false, false, false, false, false}},
        {"right arrow",
         [](ScriptedInput& in, long long f, Motorcycle_Controller&) { in.keyDown(Key::RightArrow, f); },
         {false, false, false, true, true}},
        {"A key",
         [](ScriptedInput& in, long long f, Motorcycle_Controller&) { in.keyDown(Key::A, f); },
         {false, false, true, false, true}},
        {"up arrow",
         [](ScriptedInput& in, long long f, Motorcycle_Controller&) { in.keyDown(Key::UpArrow, f); },
         {true, false, false, false, false}},
        {"S key",
         [](ScriptedInput& in, long long f, Motorcycle_Controller&) { in.keyDown(Key::S, f); },
         {false, true, false, false, false}},
        {"throttle button",
         [](ScriptedInput&, long long, Motorcycle_Controller& b) { b.isAccBtn = true; },
         {true, false, false, false, false}},
        {"brake button",
         [](ScriptedInput&, long long, Motorcycle_Controller& b) { b.isBrakeBtn = true; },
         {false, true, false, false, false}},
        {"lean-back button with the axis at +1 sets both leans",
         [](ScriptedInput& in, long long f, Motorcycle_Controller& b) {
             // The flag sets left while the key's axis sets right. The two sources are combined
             // without cancelling, so both leans end up true.
             b.isLeftBtn = true;
             in.keyDown(Key::RightArrow, f);
         },
         {false, false, true, true, true}},
        {"both lean buttons",
         [](ScriptedInput&, long long, Motorcycle_Controller& b) { b.isLeftBtn = b.isRightBtn = true; },
         {false, false, true, true, true}},
        {"pad 1 button 2 throttles",
         [](ScriptedInput& in, long long f, Motorcycle_Controller&) { in.padButton(1, 2, true, f); },
         {true, false, false, false, false}},
        {"pad 1 button 1 brakes",
         [](ScriptedInput& in, long long f, Motorcycle_Controller&) { in.padButton(1, 1, true, f); },
         {false, true, false, false, false}},
        {"tilt is not read by the per-frame pass here",
         [](ScriptedInput& in, long long f, Motorcycle_Controller& b) {
             // Tilt steering is on and 0.6 is a strong tilt, yet no lean flag is set. The mobile
             // test below switches forMobile on and gets a lean flag from 0.3.
             b.usingAccelerometer = true;
             in.setTilt({0.6f, 0, -1}, f);
         },
         {false, false, false, false, false}},
    };
    // One bike serves all rows, so whatever a row presses must be released at the end of its pass.
    load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long long f = input->nextFrame();
        c.press(*input, f, *bike);
        ctx.runFrames(1);
        EXPECT_EQ(controls(), c.expected);
        // Everything released: each flag is assigned afresh.
        bike->isAccBtn = bike->isBrakeBtn = bike->isLeftBtn = bike->isRightBtn = false;
        bike->usingAccelerometer = false;
        // Releases the keys of every row, pressed or not. A row that uses another key needs it
        // added here, or it stays down for the rows after it.
        for (Key k : {Key::RightArrow, Key::A, Key::UpArrow, Key::S}) input->keyUp(k, input->nextFrame());
        input->padButton(1, 1, false, input->nextFrame()).padButton(1, 2, false, input->nextFrame());
        input->setTilt({0, 0, -1}, input->nextFrame());
        // A second frame is needed, because the flags change when a frame gathers input and not
        // when the release is scripted.
        ctx.runFrames(1);
        EXPECT_EQ(controls(), (Controls{false, false, false, false, false}));
    }
}

TEST_F(ControlsTest, TouchTexturesAndTiltOnMobile) {
    load();
    // Set after the load, once set-up has run; the touch and tilt checks below all run with it on.
    bike->forMobile = true;
    const Vec2 throttle = centreOf("HUD/Mobile Buttons/throttle");
    const Vec2 left = centreOf("HUD/Mobile Buttons/left");
    const Vec2 right = centreOf("HUD/Mobile Buttons/right");
    const Vec2 brake = centreOf("HUD/Mobile Buttons/brake");

    input->touchBegin(0, throttle, input->nextFrame());
    ctx.runFrames(1);
    EXPECT_EQ(controls(), (Controls{true, false, false, false, false}));

    // Finger 0 is still on the throttle, so its flag has to survive while a second finger adds the
    // lean.
    input->touchBegin(1, left, input->nextFrame());
    ctx.runFrames(1);
    EXPECT_EQ(controls(), (Controls{true, false, true, false, true}));

    // Finger 1 slides without lifting. Left drops and right rises, which shows that the current
    // position counts and not where the touch began.
    input->touchMove(1, right, input->nextFrame());
    input->touchBegin(2, brake, input->nextFrame());
    ctx.runFrames(1);
    EXPECT_EQ(controls(), (Controls{true, true, false, true, true}));

    // Ended touches count no more; a touch off every texture sets nothing.
    input->touchEnd(0, input->nextFrame()).touchEnd(1, input->nextFrame()).touchEnd(2, input->nextFrame());
    ctx.runFrames(1);
    EXPECT_EQ(controls(), (Controls{false, false, false, false, false}));
    // With a screen 1280 wide this is halfway across, away from the button textures.
    input->touchBegin(0, {640, 100}, input->nextFrame());
    ctx.runFrames(1);
    EXPECT_EQ(controls(), (Controls{false, false, false, false, false}));
    // Lifted before the tilt rows, so that no touch is left down while they are checked.
    input->touchEnd(0, input->nextFrame());

    // Tilt, in landscape, only with tilt steering chosen.
    struct Tilt {
        float x;
        bool steering;
        ScreenOrientation orientation;
        Controls expected;
    };
    // In this pass a positive x sets left and a negative x sets right, in either landscape
    // direction. 0.05 is too small to count while 0.3 is enough, and portrait or tilt steering
    // switched off gives nothing.
    const Tilt tilts[] = {
        {0.3f, true, ScreenOrientation::LandscapeLeft, {false, false, true, false, true}},
        {-0.3f, true, ScreenOrientation::LandscapeRight, {false, false, false, true, true}},
        {0.05f, true, ScreenOrientation::LandscapeLeft, {false, false, false, false, false}},
        {0.3f, true, ScreenOrientation::Portrait, {false, false, false, false, false}},
        {0.3f, false, ScreenOrientation::LandscapeLeft, {false, false, false, false, false}},
    };
    for (const Tilt& t : tilts) {
        SCOPED_TRACE(t.x);
        bike->usingAccelerometer = t.steering;
        // The orientation is scripted together with the screen size, so the size is repeated
        // unchanged for each row.
        input->setScreen({1280, 720}, t.orientation, input->nextFrame());
        input->setTilt({t.x, 0, -1}, input->nextFrame());
        ctx.runFrames(1);
        EXPECT_EQ(controls(), t.expected);
    }
}

TEST_F(ControlsTest, LeanPoseMovesTowardTheTargetsBackThenForward) {
    load();
    ConfigurableJoint& hips = *bike->hips;
    // The share of the remaining way covered in one frame at 60 per second: a leanSpeed of 6 would
    // give 0.1, a tenth of the gap per frame.
    const float f = bike->leanSpeed * (1.0f / 60);
    const Vec3 start = hips.targetPosition;

    bike->isLeftBtn = true;
    ctx.runFrames(1);
    // Computed from the pose saved before the frame, because the frame overwrites targetPosition.
    Vec3 expected = lerp(start, bike->leanBackwardTargetPosition, f);
    EXPECT_NEAR((hips.targetPosition - expected).magnitude(), 0, 1e-6f);

    bike->isRightBtn = true;  // both held: back first, then forward, in the same frame
    const Vec3 before = hips.targetPosition;
    ctx.runFrames(1);
    // The nesting fixes the order. With f = 0.1, a start of 0 and targets of -1 back and +1
    // forward, back gives -0.1 and forward then 0.01; the other order would end at -0.01.
    expected = lerp(lerp(before, bike->leanBackwardTargetPosition, f), bike->leanForwardTargetPosition, f);
    EXPECT_NEAR((hips.targetPosition - expected).magnitude(), 0, 1e-6f);

    bike->isLeftBtn = bike->isRightBtn = false;  // neither: the pose stays
    const Vec3 held = hips.targetPosition;
    ctx.runFrames(5);
    // Exact equality is meant: with no lean held, nothing may write the pose, not even a small
    // drift back to the start.
    EXPECT_EQ(hips.targetPosition, held);

    // Held that long, the lean tips the bike over: without the rider's body the crash that
    // would end the controls never comes, and the pose is what this looks at.
    if (auto* body = bike->gameObject().getComponentInChildren<BodyTrigger>()) ctx.world().destroyImmediate(*body);
    bike->isRightBtn = true;
    // A lerp by a fixed share closes in without a fixed end time. Four seconds are 240 frames,
    // leaving (1 - f) to the power 240 of the gap.
    ctx.runSeconds(4);
    EXPECT_NEAR((hips.targetPosition - bike->leanForwardTargetPosition).magnitude(), 0, 1e-3f);
}

}  // namespace
}  // namespace vt::test
