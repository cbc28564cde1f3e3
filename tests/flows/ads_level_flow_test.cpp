// The ads on a whole ride of level 1 in the real gameplay scene: a failure with no lives left,
// the rewarded video watched to the end for a life, the continue, the finish, and the third
// failure since the last fail interstitial showing one over the frozen level.
#include <gtest/gtest.h>

#include "SceneTestContext.h"
#include "ads/AdsManager.h"
#include "ads/adInitialize.h"
#include "frontend/MainMenu.h"
#include "gameplay/GamePlayDesign.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/AdOverlayHost.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "riding/BodyTrigger.h"
#include "riding/Motorcycle_Controller.h"

namespace vt::test {
namespace {

using MC = Motorcycle_Controller;

void click(GameObject* o) {
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(o->activeInHierarchy()) << o->path();
    Button* b = o->getComponent<Button>();
    ASSERT_NE(b, nullptr) << o->path();
    b->click();
}

TEST(AdsOnALevel, FailWatchTheVideoContinueFinishThenTheThirdFailureShowsAnInterstitial) {
    adInitialize::initializeOnce = true;
    AdsManager::livesGranted = 0;
    GamePlayDesign::isCheckPointCollected = false;
    BodyTrigger::finish = false;
    MC::crash = false;
    MainMenu::CurrentLevel = 1;
    MainMenu::CurrentBike = 0;
    MainMenu::Currentlives = 0;
    SceneTestContext ctx;
    auto* in = dynamic_cast<ScriptedInput*>(ctx.engine().service<Input>());
    auto& host = *ctx.engine().service<AdOverlayHost>();
    auto& store = *ctx.engine().service<SettingsStore>();
    // The first scene of the game: the manager and its set-up.
    ASSERT_EQ(ctx.loadJson(R"({"objects": [{"template": "templates/ads/AdsManager.json"}]})"), "");
    ASSERT_EQ(ctx.loadScene("scene2"), "");
    ASSERT_NE(AdsManager::Instance(), nullptr);
    ctx.runSeconds(3.6);
    GamePlayDesign* level = GamePlayDesign::Instance();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->phase(), "riding");
    EXPECT_TRUE(AdsManager::Instance()->bannerView->isShowing()) << "the banner during the level";

    // A crash with no lives left: the fail panel offers the video.
    MC::crash = true;
    level->LevelFail();
    ctx.runSeconds(0.6);
    ASSERT_EQ(level->panelShown(), "fail");
    EXPECT_EQ(store.getInt("counter"), 1);
    EXPECT_FALSE(host.overlayBusy()) << "no interstitial at the first failure";
    ASSERT_FALSE(level->ContAndrewardVideoButton[0]->activeSelf());
    click(level->ContAndrewardVideoButton[1].get());
    ctx.runFrames(1);
    ASSERT_EQ(host.overlayKind(), AdOverlayKind::RewardedVideo);
    EXPECT_TRUE(ctx.engine().suspended());
    ASSERT_TRUE(ctx.runUntil([&] { return !host.overlayBusy(); }, 10)) << "watched to the end";
    ctx.runFrames(1);
    EXPECT_EQ(MainMenu::Currentlives, 1);
    EXPECT_EQ(store.getInt("lives"), 1);
    EXPECT_TRUE(level->ContAndrewardVideoButton[0]->activeSelf()) << "continue in place of the video";
    EXPECT_FALSE(level->ContAndrewardVideoButton[1]->activeSelf());

    // Continue spends the life and starts the level again, here from a signal checkpoint on the
    // flat before the finish (the ride itself is the level's business); full throttle finishes.
    GamePlayDesign::isCheckPointCollected = true;
    GamePlayDesign::checkPointsPosition = {605, 0, 0};
    click(level->ContAndrewardVideoButton[0].get());
    ctx.runFrames(2);
    EXPECT_EQ(MainMenu::Currentlives, 0);
    level = GamePlayDesign::Instance();
    ASSERT_NE(level, nullptr);
    in->keyDown(Key::UpArrow, in->nextFrame());
    ASSERT_TRUE(ctx.runUntil([] { return BodyTrigger::finish; }, 20)) << "level 1 finished";
    EXPECT_FALSE(MC::crashed);
    in->keyUp(Key::UpArrow, in->nextFrame());
    ctx.runSeconds(4.5);
    EXPECT_EQ(level->panelShown(), "complete");
    EXPECT_EQ(host.stats().videosShown, 1) << "the complete panel's video ad (the network had one ready)";
    ASSERT_TRUE(ctx.runUntil([&] { return !host.overlayBusy(); }, 10));

    // Two more failures: the second is the third since the last fail interstitial.
    for (int fail = 2; fail <= 3; ++fail) {
        SCOPED_TRACE(fail);
        level->GameButtonDesign("restart");
        ctx.runSeconds(3.7);
        level = GamePlayDesign::Instance();
        ASSERT_NE(level, nullptr);
        MC::crash = true;
        level->LevelFail();
        ctx.runSeconds(0.6);
        EXPECT_EQ(level->panelShown(), "fail");
    }
    EXPECT_EQ(store.getInt("counter"), 0);
    ASSERT_EQ(host.overlayKind(), AdOverlayKind::Interstitial);
    GameObject* overlay = host.overlayObject();
    ASSERT_TRUE(overlay && overlay->activeInHierarchy());
    EXPECT_TRUE(ctx.engine().suspended()) << "the level stands still under it";
    Json ads = ctx.engine().report()["ads"];
    EXPECT_EQ(ads["overlay"], "interstitial");
    EXPECT_EQ(ads["rewarded_videos"]["closed"], 1);
    EXPECT_EQ(ads["rewards"]["lives"], 1);
    ASSERT_TRUE(ctx.runUntil([&] { return !host.overlayBusy(); }, 10));
    ctx.runFrames(1);
    EXPECT_TRUE(ctx.log().contains("interstitial closed."));
}

}  // namespace
}  // namespace vt::test
