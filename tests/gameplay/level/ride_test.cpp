// Whole rides through the gameplay scene on the real physics, driven by scripted keys: a level
// from the countdown to the complete panel, and a crash, the fail panel, a continue from the
// signal checkpoint and then the finish. Also the progress strip and the touch controls.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "LevelTestSupport.h"
#include "frontend/MainMenu.h"
#include "gameplay/CheckPointMap.h"
#include "gameplay/LevelReport.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenTexture.h"
#include "platform/ui/Text.h"
#include "riding/BodyTrigger.h"

namespace vt::test {
namespace {

using MC = Motorcycle_Controller;

// Parsing runs with exceptions off, so a missing or malformed file gives a discarded value instead
// of a parse exception. The -1 that callers pass as a default stands for a key absent from the
// object, which no real count can be mistaken for.
nlohmann::json savedSettings(SceneTestContext& ctx) {
    std::ifstream in(ctx.dataDir() + "/settings.json");
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(Ride, FullThrottleFromTheCountdownToTheCompletePanel) {
    LevelScene s;
    ASSERT_EQ(s.load({2, 1, 4}), "");
    s.holdThrottle(true);  // held from the first frame: the bike rides during the countdown too
    // An ASSERT, because everything after it reads state that exists once the finish was reached.
    ASSERT_TRUE(s.ctx.runUntil([] { return BodyTrigger::finish; }, 20)) << "the finish was reached";
    EXPECT_FALSE(MC::crashed);
    GamePlayDesign& g = s.level();
    EXPECT_EQ(g.phase(), "finished");
    // Whole seconds are taken at the finish and compared again after 4.5 more seconds of frames.
    // That wait is also longer than the 4 s that pass before the complete panel is shown.
    const int seconds = static_cast<int>(GamePlayDesign::timeS);
    s.ctx.runSeconds(4.5);
    EXPECT_EQ(s.panel(), "complete");
    EXPECT_EQ(static_cast<int>(GamePlayDesign::timeS), seconds) << "the clock stopped at the finish";
    EXPECT_FALSE(MC::crashed) << "the stopper held the bike";

    // The expected award comes from the game's own function, not from a literal. The test
    // therefore shows that the award, the panel text, the report and the saved file agree on one
    // number, and leaves the formula itself unchecked.
    const int coins = BodyTrigger::finishCoins(0, 0, 0, 2, GamePlayDesign::timeS);
    EXPECT_EQ(BodyTrigger::coinsAwarded, coins);
    EXPECT_EQ(g.totalScore->text, std::to_string(coins));
    const nlohmann::ordered_json report = LevelReport::section();
    EXPECT_EQ(report["phase"], "finished");
    EXPECT_EQ(report["panel"], "complete");
    EXPECT_EQ(report["number"], 2);
    EXPECT_EQ(report["bike"], 1);
    EXPECT_EQ(report["coins"], coins);
    EXPECT_EQ(report["timeS"], seconds);
    // What the settings file holds is what the report says was won.
    const nlohmann::json saved = savedSettings(s.ctx);
    EXPECT_EQ(saved.value("coins", -1), report["coins"].get<int>());
    EXPECT_EQ(report["settings"]["coins"], coins);
    // The saved value is the number of the level just finished: 2 here, 1 after the ride on level
    // 1 below.
    EXPECT_EQ(saved.value("levels", -1), 2);
    EXPECT_EQ(saved.value("star1", -1), 0);
}

TEST(Ride, CrashFailContinueFromTheSignalThenFinish) {
    LevelScene s;
    ASSERT_EQ(s.load({1, 0, 3}, "bar_level.json"), "");
    s.holdThrottle(true);
    // The bike passes under the bar; the rider's body does not.
    ASSERT_TRUE(s.ctx.runUntil([] { return MC::crashed; }, 20)) << "the rider hit the bar";
    // The checkpoint has to be taken before the crash, since the continue further down puts the
    // bike back at this x.
    EXPECT_TRUE(GamePlayDesign::isCheckPointCollected) << "the signal at x 20 was passed first";
    EXPECT_NEAR(GamePlayDesign::checkPointsPosition.x, 20, 1e-3f);
    s.ctx.runSeconds(0.6);
    ASSERT_EQ(s.panel(), "fail");
    EXPECT_EQ(s.level().phase(), "failed");
    EXPECT_TRUE(s.level().ContAndrewardVideoButton[0]->activeSelf());

    // The button's handler is called directly, and two frames then let the restart take effect.
    s.level().GameButtonDesign("continue");
    s.ctx.runFrames(2);
    EXPECT_EQ(MainMenu::Currentlives, 2);
    EXPECT_EQ(s.level().phase(), "countdown");
    // The bike is looked up by its tag after the restart, so the checks apply to the one now in
    // the world.
    GameObject* bike = s.ctx.world().findWithTag("OurPlayer");
    ASSERT_NE(bike, nullptr);
    EXPECT_NEAR(bike->transform().position().x, 20, 0.5f) << "at the signal";
    // The physics bodies are checked apart from the transform, as moving the transform alone could
    // leave them behind. The accepted range for the frame's body is x 19.5 to 21.5.
    EXPECT_NEAR(s.bike()->body->position().x, 20 + 0.5f, 1.0f) << "its bodies with it";
    EXPECT_NEAR(s.bike()->rearWheel->position().z, 0.3f, 0.05f);
    // This attempt the player ducks the bar (the test takes it away) and rides to the line.
    if (GameObject* bar = s.ctx.find("Bar")) s.ctx.world().destroy(*bar);
    // The throttle pressed at the start of the test was not released, so the bike sets off again
    // by itself. The limit has to cover the second countdown as well as the ride.
    ASSERT_TRUE(s.ctx.runUntil([] { return BodyTrigger::finish; }, 20));
    EXPECT_FALSE(MC::crashed);
    s.ctx.runSeconds(4.5);
    EXPECT_EQ(s.panel(), "complete");
    EXPECT_EQ(savedSettings(s.ctx).value("levels", -1), 1);
}

TEST(ProgressStrip, MarkersTakeTheRealXAndTheBikeMarkerFollows) {
    LevelScene s;
    ASSERT_EQ(s.load(), "");
    s.ctx.runFrames(1);
    auto* strip = s.ctx.world().findObjectOfType<CheckPointMap>();
    ASSERT_NE(strip, nullptr);
    struct Pair {
        Ref<GameObject> marker, real;
    };
    const Vec3 flagBefore = strip->MFlagTransform->transform().position();
    for (const Pair& p : {Pair{strip->MStar1, strip->star1}, Pair{strip->Mstar2, strip->star2},
                          Pair{strip->Mstar3, strip->star3}, Pair{strip->MFlagTransform, strip->FlagTransform}}) {
        ASSERT_TRUE(p.marker && p.real);
        EXPECT_FLOAT_EQ(p.marker->transform().position().x, p.real->transform().position().x);
    }
    EXPECT_EQ(strip->MFlagTransform->transform().position().y, flagBefore.y) << "y and z stay the marker's own";
    s.holdThrottle(true);
    s.ctx.runSeconds(4);
    // Being past x 5 proves that the bike has moved, so the equality on the next line is not just
    // two starting positions agreeing.
    EXPECT_GT(strip->Player->transform().position().x, 5.0f);
    EXPECT_FLOAT_EQ(strip->MPlayer->transform().position().x, strip->Player->transform().position().x);
    // A star picked up (destroyed) takes its marker with it.
    s.ctx.world().destroy(*strip->star2);
    s.ctx.runFrames(2);
    // The marker is switched off and not destroyed, so it can still be asked for its state.
    EXPECT_FALSE(strip->Mstar2->activeSelf());
    EXPECT_TRUE(strip->MStar1->activeSelf());
}

TEST(TouchControls, BothSteeringChoicesKeepTouchThrottleAndBrake) {
    for (bool tilt : {false, true}) {
        LevelScene s;
        // The steering choice is static, so it is set for both passes, and before the load that
        // brings up the HUD.
        MainMenu::isAcceleormeter = tilt;
        ASSERT_EQ(s.load(), "");
        s.ctx.runFrames(1);
        MC* mc = s.bike();
        mc->forMobile = true;
        s.runCountdown();
        GamePlayDesign& g = s.level();
        // The HUD's first child goes with button steering and its second with tilt, and exactly
        // one of them shows.
        EXPECT_EQ(g.HUD->transform().child(0)->gameObject().activeSelf(), !tilt);
        EXPECT_EQ(g.HUD->transform().child(1)->gameObject().activeSelf(), tilt);
        for (const char* zone : {"throttle", "brake"}) {
            ASSERT_TRUE(mc->throttleTexture && mc->brakeTexture);
            ScreenTexture* tex = std::string(zone) == "throttle" ? mc->throttleTexture.get() : mc->brakeTexture.get();
            const UiRect r = tex->gameObject().getComponent<RectTransform>()->screenRect();
            // The finger lands in the middle of the zone's rectangle on screen, wherever the
            // layout has put it.
            s.in->touchBegin(1, {r.x + r.w / 2, r.y + r.h / 2}, s.in->nextFrame());
            s.ctx.runFrames(2);
            EXPECT_TRUE(std::string(zone) == "throttle" ? mc->accelerate : mc->brake)
                << zone << (tilt ? " with tilt steering" : " with buttons");
            // The flag is read while the finger is down. Lifting it here frees finger 1 for the
            // next zone and keeps the throttle's touch out of the brake's check.
            s.in->touchEnd(1, s.in->nextFrame());
            s.ctx.runFrames(2);
        }
    }
}

}  // namespace
}  // namespace vt::test
