// Coins, lives and rewards: the first-run gift, the social rewards with and without a network,
// rewarded videos in the menu (their credit, notices and loading texts) and the free life.
#include "MenuTestSupport.h"
#include "platform/scene/Registry.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Text.h"

namespace vt::test {
namespace {

// Neither coins nor lives are preset, so the totals in the tests below count up from zero unless a
// test stores its own.
const Preset kReturning = {{"InitalReward", 1}};

// What the ad manager does with a finished rewarded video in the menu.
void finishVideoInMenu(MenuScene& m) {
    // The "reward" button leaves this key at 1 to mark the running video as one for a life;
    // without it the video pays coins.
    if (m.store().getInt("GiveLifeinMenu") == 1) {
        // Cleared before the life is counted, so the next finished video pays coins again.
        m.store().setInt("GiveLifeinMenu", 0);
        // The static count is raised first and then copied to the store, so whatever it held
        // before replaces the stored number.
        MainMenu::Currentlives += 1;
        m.store().setInt("lives", MainMenu::Currentlives);
        m.store().save();
    } else {
        // Goes through the current menu instance, so a menu scene must be alive when this runs.
        MainMenu::Instance()->rewardCoins();
    }
}

// Two calls must pay 1000 once, not 2000. The grant has its own key, InitalCoinsRewarded, separate
// from the InitalReward key that start-up writes when it shows the panel.
TEST_F(MenuTest, FirstRunGiftIsGrantedOnce) {
    MenuScene m;
    m.menu().rewardInitialCoins();
    m.menu().rewardInitialCoins();
    EXPECT_EQ(m.store().getInt("coins"), 1000);
    EXPECT_EQ(m.text("Canvas/Top Bar/Coins"), "1000");
    EXPECT_FALSE(m.shown("Canvas/InitialRewardPanel"));
    EXPECT_TRUE(m.store().hasKey("InitalCoinsRewarded"));
}

TEST_F(MenuTest, SocialRewardsNeedANetworkAndShowTheirNoticeOnReturn) {
    // A visit is worth 500 coins: three presses with a network make 1500, one makes 500, and two
    // without a network make 0.
    struct Case {
        bool reachable;
        int presses;
        int coins;
    } cases[] = {{true, 3, 1500}, {true, 1, 500}, {false, 2, 0}};
    for (auto& c : cases) {
        resetMenuStatics();
        MenuScene m(kReturning);
        auto* services = m.ctx.engine().service<AppServices>();
        services->setReachable(c.reachable);
        for (int i = 0; i < c.presses; ++i) {
            m.menu().FacebookReward();
            if (c.reachable) {
                // The press only marks the visit as pending; the notice waits until the player is
                // back in the game.
                EXPECT_EQ(m.store().getInt("FBReward"), 1);
                // Stands for the player returning from the opened page. The following frame shows
                // the notice and clears the mark, so the next press starts afresh.
                m.ctx.engine().setApplicationFocus(true);
                m.frames(1);
                EXPECT_TRUE(m.shown("Canvas/SocialMediaLinkVisitRewardMsg"));
                EXPECT_EQ(m.store().getInt("FBReward"), 0);
                m.menu().CLoseSocialMediaVisitRewardPAnel();
            }
        }
        SCOPED_TRACE(c.reachable);
        EXPECT_EQ(m.store().getInt("coins"), c.coins);
        EXPECT_EQ(services->opened().size(), static_cast<std::size_t>(c.presses)) << "the page opens anyway";
        // The error panel is expected exactly in the row without a network, so a stray one after a
        // paid visit fails too.
        EXPECT_EQ(m.shown("Canvas/NetworkErrorPanel"), !c.reachable);
        if (!c.reachable) {
            m.menu().CloseNetworkErrorPanel();
            EXPECT_FALSE(m.shown("Canvas/NetworkErrorPanel"));
            EXPECT_TRUE(m.shown("Canvas/NewGamePanel"));
        }
    }
}

// Two visits are pending when the focus returns once. That single return must settle both, 500
// coins each, and they share one notice panel.
TEST_F(MenuTest, BothSocialNoticesOnOneReturn) {
    MenuScene m(kReturning);
    m.menu().FacebookReward();
    m.menu().youtubeReward();
    m.ctx.engine().setApplicationFocus(true);
    m.frames(1);
    EXPECT_EQ(m.store().getInt("FBReward"), 0);
    EXPECT_EQ(m.store().getInt("YTReward"), 0);
    EXPECT_EQ(m.store().getInt("coins"), 1000);
    EXPECT_TRUE(m.shown("Canvas/SocialMediaLinkVisitRewardMsg"));
}

// A completed video shows its notice: coins for the coin buttons, a life for "reward".
TEST_F(MenuTest, CompletedAndSkippedVideosInTheMenu) {
    // A skipped video gives nothing and shows nothing, but a skipped "reward" leaves
    // GiveLifeinMenu at 1, since only a finished video clears it.
    struct Case {
        std::string request;  // "reward" (dispatcher) or a handler
        bool completed;
        int coins, lives;
        const char* notice;  // "" when none
        int giveLife;
    } cases[] = {
        {"MenuCoinsReward", true, 100, 0, "WatchVideoToEarnCoinsPanel", 0},
        {"StoreCoinsReward", true, 100, 0, "WatchVideoToEarnCoinsPanel", 0},
        {"reward", true, 0, 1, "FreeLifeAwardedPanel", 0},
        {"MenuCoinsReward", false, 0, 0, "", 0},
        {"reward", false, 0, 0, "", 1},
    };
    for (auto& c : cases) {
        resetMenuStatics();
        MenuScene m(kReturning);
        // "reward" is a button name for the dispatcher; the other requests are handler names,
        // called through the registry.
        if (c.request == "reward")
            m.press("reward");
        else
            Registry::call(m.menu(), c.request);
        EXPECT_EQ(AdsManager::calls(), std::vector<std::string>{"ShowRewardedVideo"});
        m.frames(5);
        // A skipped video is simulated by leaving out the credit. The frame after it is the one in
        // which the menu shows the notice.
        if (c.completed) finishVideoInMenu(m);
        m.frames(1);
        SCOPED_TRACE(c.request + (c.completed ? " completed" : " skipped"));
        EXPECT_EQ(m.store().getInt("coins"), c.coins);
        EXPECT_EQ(m.store().getInt("lives"), c.lives);
        EXPECT_EQ(m.store().getInt("GiveLifeinMenu"), c.giveLife);
        // Both panels are checked in every row, so a coin video that opened the life notice would
        // fail as well. Comparing as std::string compares the text, not the pointers.
        for (const char* p : {"WatchVideoToEarnCoinsPanel", "FreeLifeAwardedPanel"})
            EXPECT_EQ(m.shown(std::string("Canvas/") + p), std::string(p) == c.notice) << p;
        // The added-reward text goes with either notice; the first character of an empty notice is
        // the terminating 0, so those rows expect it hidden.
        EXPECT_EQ(m.shown("Canvas/RewardAddedText"), *c.notice != 0);
        EXPECT_EQ(m.store().getInt("VideoWatched"), 0) << "cleared once shown";
        if (c.completed && c.coins) EXPECT_EQ(m.text("Canvas/Top Bar/Coins"), "100");
    }
}

TEST_F(MenuTest, AFreeLifeGrantedInTheMenuReachesTheNextLevel) {
    MainMenu::CurrentBike = 2;
    MenuScene m({{"InitalReward", 1}, {"lives", 5}});
    // finishVideoInMenu adds to this static and stores the sum, so it must match the preset 5 for
    // the store to end at 6.
    MainMenu::Currentlives = 5;
    m.press("reward");
    m.frames(2);
    finishVideoInMenu(m);
    m.frames(1);
    EXPECT_EQ(m.store().getInt("lives"), 6);
    EXPECT_EQ(m.text("Canvas/Top Bar/Lives"), "6 Lives");
    m.menu().CloseOnFreeLifeAwardedPAnel();
    m.menu().LevelSelection(1);
    // Choosing a level sets the count from the bike's allowance, so the granted life has to be
    // added on top: 5 + 1 = 6.
    EXPECT_EQ(MainMenu::Currentlives, 6) << "bike 2's five lives and the granted one";
    // Spent: the following choice is back to the allowance.
    m.menu().LevelSelection(3);
    EXPECT_EQ(MainMenu::Currentlives, 5);
}

// The text changes every third step and repeats after twelve, so steps 10, 22 and 34 all give
// three dots. A null result means the label is left as it is, while the empty string at step 50
// wipes it.
TEST_F(MenuTest, LoadingTextSteps) {
    struct Case {
        int j;
        const char* text;
    } cases[] = {{1, "Loading"},
                 {2, nullptr},
                 {4, "Loading."},
                 {7, "Loading.."},
                 {10, "Loading..."},
                 {13, "Loading"},
                 {22, "Loading..."},
                 {34, "Loading..."},
                 {35, nullptr},
                 {36, nullptr},
                 {37, "Video Not Found!"},
                 {38, nullptr},
                 {49, nullptr},
                 {50, ""},
                 {51, nullptr},
                 {0, nullptr}};
    for (auto& c : cases) {
        const char* got = MainMenu::loadingTextAt(c.j);
        if (!c.text)
            EXPECT_EQ(got, nullptr) << c.j;
        else
            EXPECT_STREQ(got, c.text) << c.j;
    }
}

TEST_F(MenuTest, LoadingTextRunsFiftyFramesThenStopsTheMenusSequences) {
    MenuScene m(kReturning);
    const std::string label = "Canvas/NewGamePanel/Menu Loading Text";
    // Step 1 is written during the call itself and each frame adds one step, so 36 frames lead to
    // step 37 and 13 more to step 50.
    m.menu().MenuCoinsReward();
    EXPECT_EQ(m.text(label), "Loading");
    m.frames(36);  // step 37
    EXPECT_EQ(m.text(label), "Video Not Found!");
    m.frames(13);  // step 50
    EXPECT_EQ(m.text(label), "");
    // Kept before the closing frame, to show below that ten more seconds no longer change the
    // hint.
    const std::string hint = m.text("Canvas/LevelSelctionPanel/Hint");
    // Step 51 ends the sequence and every other routine still running in the scene.
    m.frames(1);
    EXPECT_EQ(m.ctx.engine().scheduler().runningRoutines(), 0u) << "the hint rotation ended too";
    m.ctx.runSeconds(10);
    EXPECT_EQ(m.text("Canvas/LevelSelctionPanel/Hint"), hint);
}

TEST_F(MenuTest, LoadingTextOnAnInactiveLabelIsNotWrittenButStillCounts) {
    MenuScene m(kReturning);
    m.menu().StoreCoinsReward();  // its label is on the closed bike store
    // From step 1, fifty frames reach step 51, where the routines stop. The hidden label must not
    // hold the count back, or a routine would still be running.
    m.frames(50);
    EXPECT_EQ(m.text("Canvas/StoreUpgradePanel/Store Loading Text"), "");
    EXPECT_EQ(m.ctx.engine().scheduler().runningRoutines(), 0u);
}

TEST_F(MenuTest, FreeLifeOfferOpensWithTheDialogAndClosesBackToLevels) {
    MenuScene m({{"InitalReward", 1}, {"SmartBanner", 1}});
    m.menu().GiveFreeLifeBeforeLvlSelection();
    // Time is stopped by hand so that the check after closing proves the handler sets the scale
    // back to 1.
    m.ctx.engine().time().setTimeScale(0);
    EXPECT_TRUE(m.shown("Canvas/GiveFreeLifePanel"));
    m.menu().CloseGiveFreeLifePanel();
    EXPECT_FALSE(m.shown("Canvas/GiveFreeLifePanel"));
    EXPECT_EQ(m.activePanels(), "LevelSelctionPanel");
    EXPECT_EQ(m.ctx.engine().time().timeScale(), 1.0f);
    EXPECT_EQ(AdsManager::calls(), std::vector<std::string>{"showSmartBanner"});
}

TEST_F(MenuTest, AnIdleMenuFrameWritesNoSettingsFile) {
    MenuScene m;  // the first frame wrote the first-run keys
    // Taken after start-up has done its writing, so only later writes count.
    const auto writes = m.store().fileWrites();
    m.frames(120);
    EXPECT_EQ(m.store().fileWrites(), writes);
    // A change is durable by the end of the next menu frame.
    m.menu().rewardInitialCoins();
    m.frames(1);
    // The gift changes the coins and its own marker key, yet the file is written once: changes are
    // gathered and saved together.
    EXPECT_EQ(m.store().fileWrites(), writes + 1);
    EXPECT_FALSE(m.store().dirty());
}

}  // namespace
}  // namespace vt::test
