// The button dispatcher, the back key over the six panels, the steering and music switches, and
// the links and share.
#include "MenuTestSupport.h"
#include "platform/audio/Audio.h"
#include "platform/input/ScriptedInput.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Button.h"
#include "state/SettingsKeys.h"

namespace vt::test {
namespace {

// With the gift key already stored, start-up treats the player as returning and leaves the
// first-run panel closed. The spelling is the stored key's own and must stay.
const Preset kReturning = {{"InitalReward", 1}};

// Every row starts from the main panel and replays its presses in a fresh scene. The first four
// open a screen, the next four come back from one or have nothing to close, and the last three use
// names the dispatcher does not know, which must change nothing.
TEST_F(MenuTest, DispatcherMovesBetweenScreens) {
    struct Case {
        std::vector<std::string> presses;
        std::string panels, title;
    } cases[] = {
        {{"career"}, "LevelSelctionPanel", "LEVELS"},
        {{"setting"}, "settingPanel", "Setting"},
        {{"quit"}, "QuitPanel", ""},
        {{"garage"}, "garagePanel", "GARAGE"},
        {{"career", "back"}, "NewGamePanel", ""},
        {{"setting", "sound"}, "NewGamePanel", ""},
        {{"garage", "back"}, "NewGamePanel", ""},
        {{"quit", "back"}, "NewGamePanel", ""},
        {{"adclose"}, "NewGamePanel", ""},
        {{"Career"}, "NewGamePanel", ""},  // whole and case-sensitive
        {{"careers"}, "NewGamePanel", ""},
        {{""}, "NewGamePanel", ""},
    };
    for (auto& c : cases) {
        // Menu state sits in statics that outlive a scene, so they are reset before the next scene
        // is built; otherwise one row would start from what the previous one left.
        resetMenuStatics();
        MenuScene m(kReturning);
        for (auto& p : c.presses) m.press(p);
        SCOPED_TRACE(c.presses.back());
        EXPECT_EQ(m.activePanels(), c.panels);
        EXPECT_EQ(m.text("Canvas/Top Bar/Title"), c.title);
    }
}

// The back key (Escape) tests the panels in a fixed order; the first active one decides.
TEST_F(MenuTest, BackKeyOverEachPanel) {
    // Rows with a single open panel show what each panel does by itself; the last two open a pair
    // to pin down which is tested first.
    struct Case {
        std::vector<std::string> open;  // panels shown before the key, all others hidden
        std::string after;
        std::vector<std::string> ads;
    } cases[] = {
        {{"NewGamePanel"}, "QuitPanel", {}},
        {{"garagePanel"}, "NewGamePanel", {}},
        {{"LevelSelctionPanel"}, "NewGamePanel", {"hideBanner2"}},
        {{"StoreUpgradePanel"}, "LevelSelctionPanel", {"showSmartBanner"}},
        {{"QuitPanel"}, "NewGamePanel", {}},
        {{"settingPanel"}, "NewGamePanel", {}},
        {{}, "", {}},
        // Order: the main panel wins over the quit panel, the garage over level selection.
        {{"NewGamePanel", "QuitPanel"}, "QuitPanel", {}},
        {{"garagePanel", "LevelSelctionPanel"}, "LevelSelctionPanel,NewGamePanel", {}},
    };
    for (auto& c : cases) {
        resetMenuStatics();
        // SmartBanner is 1 so that leaving the bike store can ask for the smart banner; with 0
        // stored, start-up leaves that call out.
        MenuScene m({{"InitalReward", 1}, {"SmartBanner", 1}});
        // The scene starts with the main panel open, which would decide before any other, so all
        // six are hidden before the row's own are shown.
        for (const char* p :
             {"NewGamePanel", "garagePanel", "LevelSelctionPanel", "StoreUpgradePanel", "QuitPanel", "settingPanel"})
            m.obj(std::string("Canvas/") + p)->setActive(false);
        for (auto& p : c.open) m.obj("Canvas/" + p)->setActive(true);
        auto& in = *dynamic_cast<ScriptedInput*>(m.ctx.engine().service<Input>());
        // The tap is stamped with the current frame index, so it takes effect in the frames run
        // next and not at once.
        in.tapKey(Key::Escape, static_cast<int>(in.frameIndex()));
        m.frames(2);
        SCOPED_TRACE(c.open.empty() ? "none" : c.open.front());
        // Only the last row ends with two panels: the garage closes and opens the main one, and
        // level selection, not reached by that key press, stays open. The row names them in the
        // other order, so its text is swapped below.
        std::string want = c.after;
        // activePanels lists in its own order.
        EXPECT_EQ(m.activePanels(),
                  want == "LevelSelctionPanel,NewGamePanel" ? "NewGamePanel,LevelSelctionPanel" : want);
        // Start-up makes banner calls of its own that are not in this list, so an empty row means
        // the key itself asked for no ad.
        EXPECT_EQ(AdsManager::calls(), c.ads);
    }
}

// One call must handle one panel. If the handler went on to test the quit panel it had just
// opened, the first call would already end on the main panel.
TEST_F(MenuTest, BackKeyTwiceOnMainReturnsToMain) {
    MenuScene m(kReturning);
    m.menu().BackPressOPerations();
    EXPECT_EQ(m.activePanels(), "QuitPanel");
    m.menu().BackPressOPerations();
    EXPECT_EQ(m.activePanels(), "NewGamePanel");
}

TEST_F(MenuTest, SteeringToggleWritesAndAppliesTheScheme) {
    MenuScene m({{"InitalReward", 1}, {"control", std::string("true")}});
    // The presses below flip the scheme, so their expected values hold only from a tilt start; the
    // test stops here otherwise.
    ASSERT_TRUE(MainMenu::isAcceleormeter);
    m.press("control");
    EXPECT_EQ(m.store().getString("control"), "false");
    EXPECT_FALSE(MainMenu::isAcceleormeter);
    // The button of the scheme in force is the disabled one: after the switch away from tilt,
    // Handle is locked and Gravity can be pressed.
    EXPECT_FALSE(m.obj("Canvas/settingPanel/Box/Handle")->getComponent<Button>()->interactable);
    EXPECT_TRUE(m.obj("Canvas/settingPanel/Box/Gravity")->getComponent<Button>()->interactable);
    m.press("control");
    EXPECT_EQ(m.store().getString("control"), "true");
    EXPECT_TRUE(MainMenu::isAcceleormeter);
    // The settings panel is never opened here, so the marker's own switch is read; its visibility
    // on screen would be false either way.
    EXPECT_TRUE(m.obj("Canvas/settingPanel/Box/Tilt Chosen")->activeSelf());
}

TEST_F(MenuTest, MusicToggleTwiceWritesOneThenZeroAndLeavesAudioPlaying) {
    MenuScene m(kReturning);
    auto* audio = m.ctx.engine().service<Audio>();
    m.press("music");
    // The stored value counts silence, not sound: 1 means paused and 0 means playing.
    EXPECT_EQ(m.store().getInt("music"), 1);
    EXPECT_TRUE(audio->paused());
    m.press("music");
    EXPECT_EQ(m.store().getInt("music"), 0);
    EXPECT_FALSE(audio->paused());
    // Shows that the second press stored a 0 and did not remove the key.
    EXPECT_TRUE(m.store().hasKey("music"));
}

TEST_F(MenuTest, CloseHidesTheMainPanelsMessageAndQuitYesQuits) {
    MenuScene m(kReturning);
    m.menu().rewardFail();
    EXPECT_TRUE(m.shown("Canvas/NewGamePanel/Message"));
    m.press("close");
    EXPECT_FALSE(m.shown("Canvas/NewGamePanel/Message"));
    // Checked before the second button, so the quit request can only come from quitYes and not
    // from closing the message.
    EXPECT_FALSE(m.ctx.engine().quitRequested());
    m.press("quitYes");
    EXPECT_TRUE(m.ctx.engine().quitRequested());
}

TEST_F(MenuTest, LinksOpenTheAddressesFromContentAndShareJoinsTitleAndStoreListing) {
    MenuScene m(kReturning);
    auto* services = m.ctx.engine().service<AppServices>();
    // Sharing and all five links must work in this state, unlike the social rewards, which pay
    // nothing offline.
    services->setReachable(false);  // links open without a network too
    m.press("rateUs");
    m.menu().RateUS();
    m.menu().moreBtnClicked();
    m.menu().OpenQuillonLink();
    m.menu().OpenMorrowLink();
    m.menu().shareBtnClicked();
    // Five of the six calls open a page and the share opens none. The assertion also guards the
    // indexing below.
    ASSERT_EQ(services->opened().size(), 5u);
    // The button name and the handler lead to the same store listing.
    EXPECT_EQ(services->opened()[0], services->opened()[1]);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(services->opened()[0].rfind("https://", 0), 0u);
    for (std::size_t i = 2; i < 5; ++i) EXPECT_NE(services->opened()[i], services->opened()[0]);
    ASSERT_EQ(services->shared().size(), 1u);
    EXPECT_EQ(services->shared()[0], "Vantrel\n" + services->opened()[0]);
}

}  // namespace
}  // namespace vt::test
