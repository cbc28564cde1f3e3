// The menu's start-up order, seen through its effects on the real menu scene.
#include "MenuTestSupport.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "state/SettingsKeys.h"

namespace vt::test {
namespace {

// The inner block ends the first scene before the second is built. The second gets the key from
// its preset, so the missing panel there depends on that key alone.
TEST_F(MenuTest, FirstRunShowsTheGiftOnceAndStartsFromDefaults) {
    {
        MenuScene m;
        EXPECT_TRUE(m.shown("Canvas/InitialRewardPanel"));
        // Written by start-up itself, without the player closing the panel, so the gift is offered
        // in one run only.
        EXPECT_EQ(m.store().getInt("InitalReward"), 1);
        EXPECT_EQ(m.store().getInt("bike0"), 1);
        EXPECT_EQ(m.text("Canvas/Top Bar/Coins"), "0");
        EXPECT_EQ(m.text("Canvas/Top Bar/Lives"), "0 Lives");
        EXPECT_FALSE(MainMenu::isAcceleormeter);
        EXPECT_FALSE(m.ctx.engine().service<Audio>()->paused());
        EXPECT_TRUE(m.shown("Backdrops/ImageBg1"));
        EXPECT_EQ(m.activePanels(), "NewGamePanel");
    }
    MenuScene again({{"InitalReward", 1}});
    EXPECT_FALSE(again.shown("Canvas/InitialRewardPanel"));
}

TEST_F(MenuTest, LaterRunsTakeSteeringMusicCoinsAndLivesFromTheStore) {
    // The rows probe how stored values are read: only the exact text "true" selects tilt, so
    // "TRUE" does not, while music pauses the audio for 7 just as for 1.
    struct Case {
        Preset preset;
        bool tilt, audioPaused;
        std::string coins, lives;
    } cases[] = {
        {{{"InitalReward", 1}, {"control", std::string("true")}, {"music", 1}, {"coins", 4200}, {"lives", 6}},
         true,
         true,
         "4200",
         "6 Lives"},
        {{{"InitalReward", 1}, {"control", std::string("TRUE")}, {"music", 0}}, false, false, "0", "0 Lives"},
        {{{"InitalReward", 1}, {"control", std::string("false")}, {"music", 7}}, false, true, "0", "0 Lives"},
    };
    for (auto& c : cases) {
        resetMenuStatics();
        MenuScene m(c.preset);
        SCOPED_TRACE(c.coins + " " + c.lives);
        EXPECT_FALSE(m.shown("Canvas/InitialRewardPanel"));
        EXPECT_EQ(MainMenu::isAcceleormeter, c.tilt);
        EXPECT_EQ(m.shown("Canvas/settingPanel/Box/Tilt Chosen"), false);  // the panel is closed
        // Reads the marker's own switch, which start-up sets even though the panel around it is
        // closed.
        EXPECT_EQ(m.obj("Canvas/settingPanel/Box/Tilt Chosen")->activeSelf(), c.tilt);
        EXPECT_EQ(m.obj("Canvas/settingPanel/Box/Handle Chosen")->activeSelf(), !c.tilt);
        // The scheme in force cannot be pressed again.
        EXPECT_EQ(m.obj("Canvas/settingPanel/Box/Gravity")->getComponent<Button>()->interactable, !c.tilt);
        EXPECT_EQ(m.obj("Canvas/settingPanel/Box/Handle")->getComponent<Button>()->interactable, c.tilt);
        EXPECT_EQ(m.ctx.engine().service<Audio>()->paused(), c.audioPaused);
        // The icon mirrors the state of the audio: the pause picture while it is paused.
        EXPECT_EQ(m.obj("Canvas/settingPanel/Box/Music Button")->getComponent<Image>()->sprite,
                  c.audioPaused ? "builtin:pause" : "builtin:play");
        EXPECT_EQ(m.text("Canvas/Top Bar/Coins"), c.coins);
        EXPECT_EQ(m.text("Canvas/Top Bar/Lives"), c.lives);
        // stoi stops at the first character that is not a digit, so "6 Lives" gives 6, the stored
        // number of lives.
        EXPECT_EQ(MainMenu::ReusableLives, std::stoi(c.lives));
    }
}

TEST_F(MenuTest, BackgroundFollowsProgress) {
    // The rows sit on both sides of each limit: 12 still has the first backdrop and 13 the second,
    // 24 the second and 25 the third.
    struct Case {
        int levels;
        const char* shown;
    } cases[] = {{0, "ImageBg1"},  {12, "ImageBg1"}, {13, "ImageBg2"},
                 {24, "ImageBg2"}, {25, "ImageBg3"}, {46, "ImageBg3"}};
    for (auto& c : cases) {
        resetMenuStatics();
        MenuScene m({{"InitalReward", 1}, {"levels", c.levels}});
        // All three are checked each time, so a backdrop left on behind the right one fails too.
        for (const char* bg : {"ImageBg1", "ImageBg2", "ImageBg3"})
            EXPECT_EQ(m.shown(std::string("Backdrops/") + bg), std::string(bg) == c.shown)
                << "levels " << c.levels << " " << bg;
    }
}

TEST_F(MenuTest, ReturnFromALevelOpensLevelSelectionAndClearsTheLevelState) {
    // Either flag alone opens level selection. Both together ask for the smart banner twice, as
    // each flag is handled separately; with neither, the menu stays on the main panel and asks for
    // none, though SmartBanner is 1.
    struct Case {
        bool home, next;
        int smartBanner;
        std::vector<std::string> ads;
    } cases[] = {
        {true, false, 1, {"hideBanner2", "hideBanner", "showSmartBanner"}},
        {false, true, 0, {"hideBanner2", "hideBanner"}},
        {true, true, 1, {"hideBanner2", "hideBanner", "showSmartBanner", "showSmartBanner"}},
        {false, false, 1, {"hideBanner2", "hideBanner"}},
    };
    for (auto& c : cases) {
        resetMenuStatics();
        // Set after the reset and before the scene is built, because start-up both reads and
        // clears this state.
        GamePlayDesign::LevelPanel = c.home;
        GamePlayDesign::isLevelComplete = c.next;
        // Deliberately not the cleared values, so that the checks at the end prove start-up resets
        // them.
        GamePlayDesign::isStar = {true, true, false};
        GamePlayDesign::isCheckPointCollected = true;
        MainMenu::LoadLvl = true;
        MenuScene m({{"InitalReward", 1}, {"SmartBanner", c.smartBanner}});
        const bool levels = c.home || c.next;
        SCOPED_TRACE(std::to_string(c.home) + std::to_string(c.next));
        EXPECT_EQ(m.activePanels(), levels ? "LevelSelctionPanel" : "NewGamePanel");
        EXPECT_EQ(m.text("Canvas/Top Bar/Title"), levels ? "LEVELS" : "");
        // The banner placements of the start-up (the ad set-up of the process may come first).
        std::vector<std::string> placements;
        // Keeps order and repeats, so the doubled smart banner call stays visible in the
        // comparison.
        for (auto& call : m.startupAds)
            if (call == "hideBanner2" || call == "hideBanner" || call == "showSmartBanner") placements.push_back(call);
        EXPECT_EQ(placements, c.ads);
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        EXPECT_EQ(GamePlayDesign::isStar, (std::array<bool, 3>{false, false, false}));
        EXPECT_FALSE(GamePlayDesign::isCheckPointCollected);
        EXPECT_FALSE(MainMenu::LoadLvl);
    }
}

TEST_F(MenuTest, SocialButtonIsTheFirstOneInThreeStarts) {
    int fb = 0;
    const int runs = 60;
    // Fixed seeds, one per start, make the count the same on every run.
    for (int seed = 1; seed <= runs; ++seed) {
        resetMenuStatics();
        MenuScene m({{"InitalReward", 1}}, seed);
        const bool f = m.shown("Canvas/NewGamePanel/FbButton");
        // Two bools that differ mean one button is on and the other off; neither and both fail
        // alike.
        EXPECT_NE(f, m.shown("Canvas/NewGamePanel/YtButton")) << "exactly one is shown";
        fb += f;
    }
    // One in three of 60 starts is about 20, and 11 to 29 pass. An even choice would centre on 30,
    // just outside the upper limit.
    EXPECT_GT(fb, runs / 6);
    EXPECT_LT(fb, runs / 2);
}

}  // namespace
}  // namespace vt::test
