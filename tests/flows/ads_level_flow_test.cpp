// The ads on a whole ride of level 1 in the real gameplay scene: a failure with no lives left,
// the rewarded video watched to the end for a life, the continue, the finish, and the third
// failure since the last fail interstitial showing one over the frozen level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ReplayFile.h"
#include "SceneTestContext.h"
#include "ads/AdsManager.h"
#include "ads/adInitialize.h"
#include "frontend/MainMenu.h"
#include "gameplay/GamePlayDesign.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdNetwork.h"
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
    // The game's first scene sets the ads up; the level is loaded from there.
    ASSERT_EQ(ctx.loadScene("Splash"), "");
    ASSERT_FALSE(adInitialize::initializeOnce);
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

namespace vt::test {
namespace {

// The menu's rewarded videos: the free-life request grants a life, the coin video 100 coins.
TEST(AdsInTheMenu, TheFreeLifeRequestGrantsALifeAndTheCoinVideoCoins) {
    adInitialize::initializeOnce = true;
    MainMenu::Currentlives = 3;
    SceneTestContext ctx;
    auto& host = *ctx.engine().service<AdOverlayHost>();
    auto& store = *ctx.engine().service<SettingsStore>();
    ASSERT_EQ(ctx.loadScene("Splash"), "");
    ASSERT_TRUE(ctx.runUntil([&] { return ctx.engine().scenes().currentIndex() == 1; }, 15)) << "on to the menu";
    ctx.runSeconds(1.5);
    MainMenu* menu = MainMenu::Instance();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(ctx.engine().service<VideoAdNetwork>()->isReady());
    const int coins = store.getInt("coins");

    menu->MainMenuButtons("reward");
    EXPECT_EQ(store.getInt("GiveLifeinMenu"), 1);
    ctx.runFrames(1);
    ASSERT_EQ(host.overlayKind(), AdOverlayKind::RewardedVideo);
    ASSERT_TRUE(ctx.runUntil([&] { return !host.overlayBusy(); }, 10));
    ctx.runFrames(1);
    EXPECT_EQ(MainMenu::Currentlives, 4);
    EXPECT_EQ(store.getInt("lives"), 4);
    EXPECT_EQ(store.getInt("GiveLifeinMenu"), 0);
    EXPECT_EQ(store.getInt("coins"), coins);

    ctx.runSeconds(1.1);  // the next video is ready a second after the last one closed
    menu->MenuCoinsReward();
    ASSERT_TRUE(ctx.runUntil([&] { return host.stats().rewardedClosed == 2; }, 10));
    ctx.runFrames(1);
    EXPECT_EQ(store.getInt("coins"), coins + 100);
    EXPECT_EQ(MainMenu::Currentlives, 4);
}

// A replay brings the ad settings it was recorded with (an ad suspends the game, so the ride only
// repeats with the same ads), and the recording names them, autoclose included.
TEST(AdsInReplays, TheReplayCarriesTheAdSettings) {
    std::string dir = (std::filesystem::temp_directory_path() / "vantrel-ads-replay-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    auto run = [&](const std::string& args) {
        std::string cmd =
            std::string(VANTREL_BINARY) + " --headless --data-dir " + dir + " " + args + " >" + dir + "/out.txt 2>&1";
        return std::system(cmd.c_str());
    };
    ASSERT_EQ(run("--level 1 --frames 240 --ads preview=interstitial,interstitial=1.5 --record " + dir +
                  "/r.replay --report " + dir + "/rec.json"),
              0);
    ASSERT_EQ(run("--replay " + dir + "/r.replay --report " + dir + "/rep.json"), 0);
    auto read = [&](const std::string& f) {
        std::ifstream in(dir + "/" + f);
        return nlohmann::json::parse(in, nullptr, false);
    };
    std::string error;
    auto replay = app::readReplay(dir + "/r.replay", error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->header.ads, "preview=interstitial,interstitial=1.5,autoclose=on");
    nlohmann::json rec = read("rec.json"), rep = read("rep.json");
    EXPECT_EQ(rep["ads"]["interstitials"]["shown"], 1);
    EXPECT_EQ(rep["ads"]["interstitials"]["closed"], 1);
    EXPECT_EQ(rep["riding"]["pose_hash"], rec["riding"]["pose_hash"]);
    EXPECT_EQ(rep["level"]["timeS"], rec["level"]["timeS"]) << "the level's clock stood still as long";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vt::test
