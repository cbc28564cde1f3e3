// The level by keyboard and pad: the keys ride while the HUD is up (its buttons never take the
// focus), and the pause panel is worked by the focus, over the HUD.
#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace vt::test {
namespace {

using MC = Motorcycle_Controller;

std::string focusName(LevelScene& s) {
    FocusNavigator& nav = s.ctx.engine().service<UiSystem>()->navigator();
    return nav.focusVisible() ? nav.focused()->gameObject().name() : "";
}

TEST(LevelKeys, ArrowsRideAndThePausePanelWorksByKeyAndPad) {
    LevelScene s;
    ASSERT_EQ(s.load(), "");
    s.runCountdown();
    GamePlayDesign& g = s.level();
    ASSERT_TRUE(g.HUD->activeSelf());
    long long f = s.in->nextFrame();
    s.in->tapKey(Key::Tab, f).keyDown(Key::RightArrow, f + 1).keyDown(Key::Return, f + 2).padButton(1, 1, true, f + 2);
    s.ctx.runFrames(5);
    EXPECT_TRUE(s.bike()->right);
    EXPECT_TRUE(s.bike()->brake) << "pad B brakes";
    for (bool MC::*flag : {&MC::isAccBtn, &MC::isBrakeBtn, &MC::isLeftBtn, &MC::isRightBtn})
        EXPECT_FALSE(s.bike()->*flag) << "no HUD button held by a key";
    EXPECT_EQ(s.panel(), "none") << "pad B is no back key while riding";
    EXPECT_EQ(focusName(s), "");
    f = s.in->nextFrame();
    s.in->keyUp(Key::RightArrow, f).keyUp(Key::Return, f).padButton(1, 1, false, f);
    s.ctx.runFrames(1);

    // Escape pauses; the first key shows the focus on the panel's first button, over the HUD.
    s.in->tapKey(Key::Escape, s.in->nextFrame());
    s.ctx.runSeconds(0.5);
    ASSERT_EQ(s.panel(), "pause");
    s.in->tapKey(Key::DownArrow, s.in->nextFrame());
    s.ctx.runFrames(2);
    EXPECT_EQ(focusName(s), "Resume");
    // Pad A presses it, at time scale 0.
    f = s.in->nextFrame();
    s.in->padButton(1, 0, true, f).padButton(1, 0, false, f + 1);
    s.ctx.runFrames(3);
    EXPECT_EQ(s.panel(), "none");
    EXPECT_TRUE(g.HUD->activeSelf());
    EXPECT_EQ(focusName(s), "") << "the ring goes with the panel";

    // Pad B on the pause panel is the back key: it resumes.
    s.in->tapKey(Key::Escape, s.in->nextFrame());
    s.ctx.runSeconds(0.5);
    ASSERT_EQ(s.panel(), "pause");
    f = s.in->nextFrame();
    s.in->padButton(1, 1, true, f).padButton(1, 1, false, f + 1);
    s.ctx.runFrames(3);
    EXPECT_EQ(s.panel(), "none");

    // Pad Start pauses the ride and resumes it.
    for (const char* expected : {"pause", "none"}) {
        f = s.in->nextFrame();
        s.in->padButton(1, 7, true, f).padButton(1, 7, false, f + 1);
        s.ctx.runSeconds(0.5);
        EXPECT_EQ(s.panel(), expected);
    }
}

}  // namespace
}  // namespace vt::test
