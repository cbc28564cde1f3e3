// Scripted keys and touches reach the input API frame by frame with the right went-down / held /
// went-up answers and touch phases.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SceneTestContext.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/Registry.h"

namespace vt::test {
namespace {

// Checks how scripted key and touch events turn into per-frame answers. A test queues events by
// frame number, and each pollInput plays the next frame, which the queries then describe. Keys and
// touches differ when a press and its release share a frame: a key reports both at once, a touch
// spreads them over two frames. The last test takes the same path through the engine, with a
// component reading the input in its update.
struct KeyRow {
    long long frame;
    bool down, held, up;
};

TEST(InputPhases, KeyDownHeldUpPerFrame) {
    ScriptedInput in;
    // The press frame counts as held and the release frame does not, so Space is held in frames 2
    // to 4.
    in.keyDown(Key::Space, 2).keyUp(Key::Space, 5);
    const KeyRow rows[] = {{0, false, false, false}, {1, false, false, false}, {2, true, true, false},
                           {3, false, true, false},  {4, false, true, false},  {5, false, false, true},
                           {6, false, false, false}};
    for (const KeyRow& r : rows) {
        in.pollInput();
        // frameIndex already points past the frame just polled: it is 1 after frame 0.
        ASSERT_EQ(in.frameIndex() - 1, r.frame);
        EXPECT_EQ(in.getKeyDown(Key::Space), r.down) << "frame " << r.frame;
        EXPECT_EQ(in.getKey(Key::Space), r.held) << "frame " << r.frame;
        EXPECT_EQ(in.getKeyUp(Key::Space), r.up) << "frame " << r.frame;
        EXPECT_EQ(in.getKey("space"), r.held) << "by name, frame " << r.frame;
    }
}

TEST(InputPhases, KeyPressedAndReleasedInOneFrameIsDownAndUpButNotHeld) {
    ScriptedInput in;
    in.keyDown(Key::R, 0).keyUp(Key::R, 0);
    in.pollInput();
    EXPECT_TRUE(in.getKeyDown(Key::R));
    EXPECT_TRUE(in.getKeyUp(Key::R));
    // Held is the state left at the end of the frame, so a press released within it does not
    // count.
    EXPECT_FALSE(in.getKey(Key::R));
    in.pollInput();
    EXPECT_FALSE(in.getKeyDown(Key::R));
    EXPECT_FALSE(in.getKeyUp(Key::R));
}

TEST(InputPhases, BackKeyIsEscape) {
    ScriptedInput in;
    // The tap goes down in frame 1 and comes up in frame 2.
    in.tapKey(Key::Escape, 1);
    in.pollInput();
    EXPECT_FALSE(in.backKeyDown());
    in.pollInput();
    EXPECT_TRUE(in.backKeyDown());
    EXPECT_TRUE(in.getKeyDown("back"));
    in.pollInput();
    EXPECT_TRUE(in.getKeyUp(Key::Escape));
}

struct TouchRow {
    long long frame;
    std::optional<TouchPhase> phase;  // empty: no touch this frame
    Vec2 pos, delta;
};

// Polls once per row, so the rows must list consecutive frames starting with the input's next one.
// A frame may have one touch at most.
void expectTouches(ScriptedInput& in, int id, const std::vector<TouchRow>& rows) {
    for (const TouchRow& r : rows) {
        in.pollInput();
        SCOPED_TRACE("frame " + std::to_string(r.frame));
        ASSERT_EQ(in.frameIndex() - 1, r.frame);
        if (!r.phase) {
            EXPECT_EQ(in.touchCount(), 0);
            continue;
        }
        ASSERT_EQ(in.touchCount(), 1);
        Touch t = in.getTouch(0);
        EXPECT_EQ(t.fingerId, id);
        EXPECT_EQ(touchPhaseName(t.phase), touchPhaseName(*r.phase));
        EXPECT_EQ(t.position, r.pos);
        EXPECT_EQ(t.deltaPosition, r.delta);
    }
}

TEST(InputPhases, TouchBeganMovedStationaryEnded) {
    ScriptedInput in;
    // Deltas count from the previous frame's position, not from the start: the end at x 150 gives
    // 20 from 130, not 50 from 100. An ended touch is still listed for that one frame.
    in.touchBegin(3, {100, 600}, 1).touchMove(3, {130, 590}, 3).touchEnd(3, {150, 590}, 5);
    expectTouches(in, 3,
                  {{0, std::nullopt, {}, {}},
                   {1, TouchPhase::Began, {100, 600}, {0, 0}},
                   {2, TouchPhase::Stationary, {100, 600}, {0, 0}},
                   {3, TouchPhase::Moved, {130, 590}, {30, -10}},
                   {4, TouchPhase::Stationary, {130, 590}, {0, 0}},
                   {5, TouchPhase::Ended, {150, 590}, {20, 0}},
                   {6, std::nullopt, {}, {}}});
}

TEST(InputPhases, QuickTapIsNotLostAndCancelIsReportedOnce) {
    ScriptedInput in;
    // Both events are due in frame 0, but the end is put off to frame 1 so that Began is seen
    // first. An end without a position keeps the last one, (10, 10).
    in.touchBegin(0, {10, 10}, 0).touchEnd(0, 0);  // down and up between two frames
    in.touchBegin(0, {20, 20}, 3).touchCancel(0, 4);
    expectTouches(in, 0,
                  {{0, TouchPhase::Began, {10, 10}, {0, 0}},
                   {1, TouchPhase::Ended, {10, 10}, {0, 0}},
                   {2, std::nullopt, {}, {}},
                   {3, TouchPhase::Began, {20, 20}, {0, 0}},
                   {4, TouchPhase::Cancelled, {20, 20}, {0, 0}},
                   {5, std::nullopt, {}, {}}});
}

TEST(InputPhases, SameFingerDownAgainBeforeItsEndWasReportedWaitsAFrame) {
    ScriptedInput in;
    // The end and the new begin are both due in frame 2, but a finger shows one phase per frame,
    // so the begin moves to frame 3.
    in.touchBegin(0, {10, 10}, 0).touchEnd(0, 2).touchBegin(0, {50, 50}, 2);
    in.pollInput();
    in.pollInput();
    in.pollInput();  // frame 2: the old touch ends; the new one must not share the frame
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    in.pollInput();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.getTouch(0).position, Vec2(50, 50));
}

TEST(InputPhases, MultiTouchSwitchShowsOnlyTheFirstTouchWhenOff) {
    ScriptedInput in;
    in.touchBegin(0, {10, 10}, 0).touchBegin(1, {900, 10}, 0);
    in.pollInput();
    EXPECT_EQ(in.touchCount(), 2);
    in.setMultiTouchEnabled(false);
    // The switch takes effect without a new poll. The second finger is still tracked meanwhile and
    // returns once the switch is on again.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).fingerId, 0);
    in.pollInput();
    EXPECT_EQ(in.touchCount(), 1);
    in.setMultiTouchEnabled(true);
    EXPECT_EQ(in.touchCount(), 2);
}

TEST(InputPhases, OutOfRangeTouchIsALogLineNotACrash) {
    SceneTestContext ctx;
    auto* in = ctx.engine().service<Input>();
    ASSERT_NE(in, nullptr);
    ctx.runFrames(1);
    Touch t = in->getTouch(5);
    // A real finger can have id 0 too, so the id alone does not tell a caller that the index was
    // out of range.
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_TRUE(ctx.log().contains("INPUT: getTouch(5) with 0 touches"));
}

// A behaviour that notes what the input says in its update, to show the engine's frames see the
// scripted frames in order.
class InputWatcher : public Behaviour {
public:
    // One entry per update, empty when the input had nothing to report.
    std::vector<std::string> seen;

protected:
    void update() override {
        Input* in = engine().service<Input>();
        std::string s;
        if (in->getKeyDown(Key::Space)) s += "down ";
        if (in->getKey(Key::Space)) s += "held ";
        if (in->getKeyUp(Key::Space)) s += "up ";
        for (const Touch& t : in->touches()) s += std::string(touchPhaseName(t.phase)) + " ";
        seen.push_back(s);
    }
};

TEST(InputPhases, EngineFramesSeeTheScriptedFramesInOrder) {
    SceneTestContext ctx;
    auto* in = dynamic_cast<ScriptedInput*>(ctx.engine().service<Input>());
    ASSERT_NE(in, nullptr);
    auto& watcher = ctx.world().createObject("watcher").addComponent<InputWatcher>();
    // The script is placed relative to the next frame to be polled, so it does not depend on how
    // many frames have already run.
    const long long f0 = in->nextFrame();
    in->keyDown(Key::Space, f0 + 1).keyUp(Key::Space, f0 + 3);
    in->touchBegin(0, {5, 5}, f0 + 2).touchMove(0, {6, 5}, f0 + 3).touchEnd(0, f0 + 4);
    ctx.runFrames(6);
    // Entry i belongs to frame f0 + i. In f0 + 3 the key is released while the finger moves, so
    // both words share an entry.
    const std::vector<std::string> expected = {"", "down held ", "held began ", "up moved ", "ended ", ""};
    EXPECT_EQ(watcher.seen, expected);
}

}  // namespace
}  // namespace vt::test
