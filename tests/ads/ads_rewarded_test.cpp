// Rewarded videos: the first network's (events and log lines only) and the second network's,
// whose result grants a life in the gameplay scene, a life or 100 coins in the menu, and nothing
// elsewhere.
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "frontend/MainMenu.h"
#include "gameplay/GamePlayDesign.h"
#include "platform/ui/Button.h"
#include "state/SettingsKeys.h"

namespace vt::test {
namespace {

using Lines = std::vector<std::string>;

// Which of the fixture fail panel's two buttons is shown.
bool offers(AdsScene& s, const std::string& button) {
    // The lookup includes inactive objects because one of the two buttons is hidden. activeSelf
    // reads the button's own switch, whether or not its panel is up, and a scene without the
    // button gives false.
    GameObject* o = s.engine().world().findIncludingInactive(button);
    return o && o->activeSelf();
}

// Three runs, each with a fresh scene: a show before the load, a complete video and a skipped one.
// The log lines are the main result, because this network's reward changes no lives or coins.
TEST(FirstNetworkRewardedVideo, LoadedAndNotLoaded) {
    {
        SCOPED_TRACE("not loaded yet: asks again");
        AdsScene s;
        s.mark();
        const int loads = s.host().stats().loadsRequested;
        s.ads().ShowRewardBasedVideo();
        EXPECT_EQ(s.lines(), (Lines{"we are here", "Reward based video ad is not ready yet."}));
        s.ctx().runFrames(1);
        EXPECT_FALSE(s.host().overlayBusy());
        EXPECT_EQ(s.host().stats().loadsRequested, loads) << "the set-up's load is still in flight";
        s.run(0.6);
        EXPECT_EQ(s.lines().back(), "HandleRewardBasedVideoLoaded event received.");
        EXPECT_EQ(s.ads().rewardedVideoID, "r-1");
    }
    {
        SCOPED_TRACE("loaded: plays, rewards in the log only, and loads the next one");
        // Scene 1 is the menu, where the second network's video would pay coins; the unchanged 40
        // shows that this one does not.
        AdsScene s("", 1);
        s.store().setInt("coins", 40);
        s.run(0.6);
        s.mark();
        s.ads().ShowRewardBasedVideo();
        s.runUntilClosed();
        // Long enough for the reload after the close, which adds the last expected line.
        s.run(0.6);
        EXPECT_EQ(s.lines(), (Lines{"we are here", "HandleRewardBasedVideoOpened event received",
                                    "HandleRewardBasedVideoStarted event received",
                                    "HandleRewardBasedVideoRewarded event received for 2.5 lives",
                                    "HandleRewardBasedVideoClosed event received",
                                    "HandleRewardBasedVideoLoaded event received."}));
        EXPECT_EQ(s.store().getInt("coins"), 40);
        EXPECT_EQ(MainMenu::Currentlives, 0);
        EXPECT_TRUE(s.ads().rewardBasedVideo->isLoaded());
    }
    {
        SCOPED_TRACE("skipped: no reward event");
        AdsScene s("result=skipped");
        s.run(0.6);
        s.mark();
        s.ads().ShowRewardBasedVideo();
        s.runUntilClosed();
        // Checked right after the close, while the reload is still running, so there is no Loaded
        // line at the end.
        EXPECT_EQ(s.lines(), (Lines{"we are here", "HandleRewardBasedVideoOpened event received",
                                    "HandleRewardBasedVideoStarted event received",
                                    "HandleRewardBasedVideoClosed event received"}));
    }
}

// A configured message is passed on as it stands; with fill off the reason is "No fill". The log
// must hold this one line alone.
TEST(FirstNetworkRewardedVideo, LoadFailuresAreLoggedWithTheirMessage) {
    const std::pair<const char*, const char*> cases[] = {
        {"house.fail=Timeout while loading", "Timeout while loading"},
        {"house.fill=never", "No fill"},
    };
    for (auto [adList, message] : cases) {
        SCOPED_TRACE(adList);
        AdsScene s(adList);
        s.run(0.6);
        EXPECT_EQ(s.lines(),
                  Lines{std::string("HandleRewardBasedVideoFailedToLoad event received with message: ") + message});
    }
}

// The requests for "r-2" and "r-3" come while the set-up's load is running. They replace the
// stored ID at once but add neither a load nor a handler; a second handler would log the line
// twice.
TEST(FirstNetworkRewardedVideo, HandlersAreAttachedOncePerProcess) {
    AdsScene s;
    s.ads().RequestRewardBasedVideo("r-2");
    s.ads().RequestRewardBasedVideo("r-3");
    s.run(0.6);
    EXPECT_EQ(s.lines(), Lines{"HandleRewardBasedVideoLoaded event received."}) << "one load in flight, one handler";
    EXPECT_EQ(s.ads().rewardedVideoID, "r-3");
}

// The level start lowers the stored "lives" to the allowance (0 or 2 here), before the video.
struct ResultCase {
    const char* name;
    int scene;           // build index the video is watched in
    const char* adList;    // how the video ends
    int giveLifeInMenu;  // "GiveLifeinMenu" before
    int lives;           // MainMenu::Currentlives before
    int livesAfter;
    int storedLivesAfter;  // "lives" (5 before; the level start lowers it to the allowance)
    int coinsAfter;        // "coins" (1000 before)
    int giveLifeAfter;
    bool continueOffered;  // gameplay: reward() put the continue button in place of the video one
    Lines log;
};

// Each row sets the purse, plays one video and checks what the result changed. In "gameplay,
// finished with lives left", Currentlives is 2: the level start lowers the stored 5 to 2, then the
// reward makes both 3. In "menu, free-life request", 3 becomes 4, the stored 5 is overwritten with
// 4, and the request goes from 1 to 0.
TEST(SecondNetworkRewardedVideo, ResultsGrantByScene) {
    const Lines finished{"Finished", "Watched full Video . Result was :: Finished"};
    const Lines skipped{"Skipped", "No award given. Result was :: Skipped"};
    const Lines failed{"Failed", "No award given. Result was :: Failed"};
    // clang-format off
    const ResultCase cases[] = {
        // name                                      scene adList             ask lives  after stored coins  ask  continue
        {"gameplay, finished",                        2, "",               0, 0,     1, 1,     1000, 0,   true,  finished},
        {"gameplay, finished with lives left",        2, "",               0, 2,     3, 3,     1000, 0,   true,  finished},
        {"gameplay, skipped",                         2, "result=skipped", 0, 0,     0, 0,     1000, 0,   false, skipped},
        {"gameplay, failed",                          2, "result=failed",  0, 0,     0, 0,     1000, 0,   false, failed},
        {"menu, free-life request",                   1, "",               1, 3,     4, 4,     1000, 0,   false, finished},
        {"menu, no request: coins",                   1, "",               0, 3,     3, 5,     1100, 0,   false, finished},
        {"menu, request skipped: stays asked for",    1, "result=skipped", 1, 3,     3, 5,     1000, 1,   false, skipped},
        {"another scene: log only",                   3, "",               1, 3,     3, 5,     1000, 1,   false, finished},
        {"first scene: log only",                     0, "",               0, 3,     3, 5,     1000, 0,   false, finished},
    };
    // clang-format on
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdsScene s(c.adList, c.scene);
        // Written after the constructor, which resets Currentlives to 0, and before time runs, so
        // that the level start in the gameplay scene meets these values.
        s.store().setInt("lives", 5);
        s.store().setInt("coins", 1000);
        s.store().setInt("GiveLifeinMenu", c.giveLifeInMenu);
        MainMenu::Currentlives = c.lives;
        // Past the one second the second network needs to get ready; the first network's load line
        // also falls before the mark.
        s.run(1.1);
        ASSERT_TRUE(s.engine().service<VideoAdNetwork>()->isReady());
        // Without lives the fail panel must offer the video first, or the swap to Continue checked
        // below would mean nothing.
        if (c.scene == 2 && c.lives == 0) ASSERT_TRUE(offers(s, "WatchVideo"));
        // Taken after the level start's change to "lives", so that a later increase belongs to the
        // video.
        const auto writes = s.store().fileWrites();
        s.mark();
        s.ads().ShowRewardedVideo();
        s.runUntilClosed();
        const Lines got = s.lines();
        ASSERT_GE(got.size(), c.log.size());
        // Other lines may follow the result's own, so just the front of the log is compared; the
        // size check above keeps the iterator range valid.
        EXPECT_EQ(Lines(got.begin(), got.begin() + static_cast<long>(c.log.size())), c.log)
            << "the result's own lines first";
        EXPECT_EQ(MainMenu::Currentlives, c.livesAfter);
        EXPECT_EQ(s.store().getInt("lives"), c.storedLivesAfter);
        EXPECT_EQ(s.store().getInt("coins"), c.coinsAfter);
        EXPECT_EQ(s.store().getInt("GiveLifeinMenu"), c.giveLifeAfter);
        // Decides which saves to expect: a life must reach the file, other results outside the
        // menu must not write it, and menu results without a life are left open.
        const bool lifeGranted = c.livesAfter != c.lives;
        if (lifeGranted)
            EXPECT_GT(s.store().fileWrites(), writes) << "saved right after writing \"lives\"";
        else if (c.scene != 1)
            EXPECT_EQ(s.store().fileWrites(), writes);
        if (c.scene == 2) {
            EXPECT_EQ(offers(s, "Continue"), c.continueOffered);
            EXPECT_EQ(offers(s, "WatchVideo"), !c.continueOffered);
        }
        Json r = s.engine().report()["ads"]["rewards"];
        // The report counts what was granted, not the balance: 1100 coins afterwards means 100
        // here.
        EXPECT_EQ(r["lives"], lifeGranted ? 1 : 0);
        EXPECT_EQ(r["coins"], c.coinsAfter - 1000);
    }
}

// Unlike the interstitial, an unready video is not remembered. In the last case the network
// becomes ready during the 4 s run, and still nothing may play.
TEST(SecondNetworkRewardedVideo, NotReadyShowsNothingAndGrantsNothing) {
    const char* adLists[] = {"video.fill=never", "video.fail=No connection", ""};
    for (const char* adList : adLists) {
        SCOPED_TRACE(adList);
        AdsScene s(adList, 2);
        // With fill the network is only ready a second after the set-up.
        s.ads().ShowRewardedVideo();
        s.run(4);
        EXPECT_EQ(s.host().stats().rewardedShown, 0);
        // The first network loads independently, so its line may be there; empty() is tested first
        // because back() needs an element.
        EXPECT_TRUE(s.lines().empty() || s.lines().back() == "HandleRewardBasedVideoLoaded event received.");
        EXPECT_EQ(MainMenu::Currentlives, 0);
        EXPECT_TRUE(offers(s, "WatchVideo"));
    }
}

// Works the video's controls by hand. Skip must be hidden at the start, visible after 1.2 s and
// gone after 3.2 s, when Close has taken its place, so the fixture's video has to end between
// those two times.
TEST(SecondNetworkRewardedVideo, ThePlayerSkipsOrWatchesToTheEnd) {
    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skip" : "watch");
        AdsScene s("", 2, /*headless=*/false);
        s.run(1.1);
        s.ads().ShowRewardedVideo();
        s.ctx().runFrames(1);
        ASSERT_EQ(s.host().overlayKind(), AdOverlayKind::RewardedVideo);
        GameObject* skipControl = overlayPart(s, "Skip");
        GameObject* closeControl = overlayPart(s, "Close");
        ASSERT_TRUE(skipControl && closeControl);
        EXPECT_FALSE(skipControl->activeInHierarchy()) << "no skip during the first second";
        s.run(1.2);
        ASSERT_TRUE(skipControl->activeInHierarchy());
        EXPECT_FALSE(closeControl->activeInHierarchy());
        if (skip) {
            skipControl->getComponent<Button>()->click();
        } else {
            s.run(2);
            EXPECT_FALSE(skipControl->activeInHierarchy());
            ASSERT_TRUE(closeControl->activeInHierarchy()) << "closes once the countdown ended";
            closeControl->getComponent<Button>()->click();
        }
        s.ctx().runFrames(2);
        EXPECT_EQ(MainMenu::Currentlives, skip ? 0 : 1);
        EXPECT_EQ(offers(s, "Continue"), !skip);
    }
}

}  // namespace
}  // namespace vt::test
