// Level selection: buttons and stars from progress, the scroll bar, the page switch, the level
// choice with its free-life offer, lives allowance and menu interstitial.
#include "MenuTestSupport.h"
#include "frontend/ScrollChecker.h"
#include "gameplay/DisableChild.h"
#include "gameplay/Practice.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"

namespace vt::test {
namespace {

struct ButtonLook {
    bool open, lock;
    std::array<int, 3> stars;  // 0 hidden, 1 unearned look, 2 earned look
};

// Relies on the order of a level button's children: 0 to 2 are the stars and 3 is the lock.
ButtonLook look(MenuScene& m, int level) {
    GameObject* b = m.levelButton(level);
    ButtonLook out{};
    out.open = b->getComponent<Button>()->interactable;
    out.lock = b->transform().child(3)->gameObject().activeSelf();
    for (int k = 0; k < 3; ++k) {
        GameObject& s = b->transform().child(k)->gameObject();
        // A hidden star gives 0 whatever its picture is; the sprite is compared only for a star
        // that is active.
        out.stars[k] = !s.activeSelf() ? 0 : s.getComponent<Image>()->sprite == "ui/star_on.png" ? 2 : 1;
    }
    return out;
}

TEST_F(MenuTest, LevelButtonsOpenByProgressWithTheirStars) {
    // Progress p opens levels 1 to p + 1, and the stars of level n are stored under n - 1. With
    // levels at 46, level 47 is open and reads star46, while level 48 stays locked.
    struct Case {
        Preset preset;
        int level;
        ButtonLook want;
    } cases[] = {
        {{}, 1, {true, false, {1, 1, 1}}},
        {{}, 2, {false, true, {0, 0, 0}}},
        {{}, 92, {false, true, {0, 0, 0}}},
        {{{"levels", 46}, {"star0", 3}, {"star45", 2}, {"star46", 1}}, 1, {true, false, {2, 2, 2}}},
        {{{"levels", 46}, {"star45", 2}}, 46, {true, false, {2, 2, 1}}},
        {{{"levels", 46}, {"star46", 1}}, 47, {true, false, {2, 1, 1}}},
        {{{"levels", 46}}, 48, {false, true, {0, 0, 0}}},
        // A stored count on a locked level shows nothing.
        {{{"levels", 3}, {"star9", 3}}, 10, {false, true, {0, 0, 0}}},
        {{{"levels", 3}, {"star3", 1}}, 4, {true, false, {2, 1, 1}}},
    };
    for (auto& c : cases) {
        resetMenuStatics();
        Preset p = c.preset;
        p["InitalReward"] = 1;
        MenuScene m(p);
        // The lock marks go when the level list first shows.
        m.press("career");
        // Levels above 46 are on the second page, which has to be shown as well before its buttons
        // can drop their lock marks.
        if (c.level > 46) m.press("Lback");
        m.frames(1);
        ButtonLook got = look(m, c.level);
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_EQ(got.open, c.want.open);
        EXPECT_EQ(got.lock, c.want.lock);
        EXPECT_EQ(got.stars, c.want.stars);
        // The component is on for open levels and off for locked ones, in step with the button.
        EXPECT_EQ(m.levelButton(c.level)->getComponent<DisableChild>()->enabled(), c.want.open);
    }
}

TEST_F(MenuTest, EveryButtonUpToProgressIsOpenAndNoneBeyond) {
    // These values surround the page boundary: 45 opens exactly the 46 levels of page 1, and 46
    // adds level 47, the first on page 2.
    for (int p : {0, 45, 46}) {
        resetMenuStatics();
        MenuScene m({{"InitalReward", 1}, {"levels", p}});
        // Covers both pages, 2 x 46 = 92 buttons. The lookup goes through child objects and so
        // also finds those on the hidden page.
        for (int n = 1; n <= 92; ++n)
            EXPECT_EQ(m.levelButton(n)->getComponent<Button>()->interactable, n <= p + 1) << "p " << p << " n " << n;
    }
}

TEST_F(MenuTest, ScrollBarStartsAtTheRegionOfProgress) {
    // The value moves in steps, and neighbours on both sides of several steps are listed: 4 gives
    // 0.01 and 5 gives 0.1, 44 gives 0.93 and 45 gives 0.99. A negative count falls into the first
    // step.
    struct Case {
        int levels;
        float value;
    } cases[] = {{0, 0.01f},  {4, 0.01f},  {5, 0.1f},   {8, 0.1f},   {9, 0.18f},  {16, 0.27f},
                 {17, 0.37f}, {24, 0.46f}, {25, 0.55f}, {32, 0.65f}, {36, 0.74f}, {40, 0.84f},
                 {41, 0.93f}, {44, 0.93f}, {45, 0.99f}, {46, 0.99f}, {-3, 0.01f}};
    for (auto& c : cases) EXPECT_FLOAT_EQ(MainMenu::scrollValueFor(c.levels), c.value) << c.levels;
    // On the real scene, once the bar has started.
    for (int p : {0, 25, 46}) {
        resetMenuStatics();
        MenuScene m({{"InitalReward", 1}, {"levels", p}});
        auto* bar = m.obj("Canvas/LevelSelctionPanel/Scroll Bar")->getComponent<Scrollbar>();
        // The bar is on the hidden level panel: it starts when the panel first shows.
        m.press("career");
        // The start value is set when the bar starts, so frames must pass after the panel is shown
        // before it can be read.
        m.frames(2);
        EXPECT_FLOAT_EQ(bar->value, MainMenu::scrollValueFor(p)) << p;
        EXPECT_EQ(ScrollChecker::instance.get(),
                  m.obj("Canvas/LevelSelctionPanel/Scroll Bar")->getComponent<ScrollChecker>());
    }
}

TEST_F(MenuTest, LbackSwitchesPages) {
    MenuScene m({{"InitalReward", 1}});
    const std::string page = "Canvas/LevelSelctionPanel/List/Content/Page ";
    m.press("Lback");
    EXPECT_FALSE(m.obj(page + "1")->activeSelf());
    EXPECT_TRUE(m.obj(page + "2")->activeSelf());
    m.press("Lback");
    EXPECT_TRUE(m.obj(page + "1")->activeSelf());
    EXPECT_FALSE(m.obj(page + "2")->activeSelf());
    // With both pages off, a press must leave both off: the switch acts on the page that is
    // showing and does not pick one by default.
    m.obj(page + "1")->setActive(false);
    m.press("Lback");
    EXPECT_FALSE(m.obj(page + "1")->activeSelf());
    EXPECT_FALSE(m.obj(page + "2")->activeSelf());
}

// An odd level loads at once; an even one shows the offer on the odd draws of 0..10.
TEST_F(MenuTest, FreeLifeOfferOnlyBeforeEvenLevels) {
    int offers = 0;
    const int runs = 44;
    // The seed fixes the random draw, so the number of offers is the same on every run of the
    // test.
    for (int seed = 1; seed <= runs; ++seed) {
        for (int level : {1, 2}) {
            // Odd levels are expected to make no offer, so eight seeds are enough for them.
            if (level == 1 && seed > 8) continue;
            resetMenuStatics();
            MenuScene m({{"InitalReward", 1}}, seed);
            m.menu().LevelSelection(level);
            const bool offered = m.shown("Canvas/GiveFreeLifePanel");
            if (level == 1) {
                ASSERT_FALSE(offered);
                EXPECT_EQ(MainMenu::CurrentLevel, 1);
                continue;
            }
            offers += offered;
            // The offer stops game time while it waits for an answer; without an offer the scale
            // stays at 1 and the loading panel comes up at once.
            EXPECT_EQ(m.ctx.engine().time().timeScale(), offered ? 0.0f : 1.0f);
            EXPECT_EQ(m.shown("Canvas/LoadingPanel"), !offered);
            // While the offer is open the choice has not been carried out, so the current level is
            // still the 1 set by the reset.
            EXPECT_EQ(MainMenu::CurrentLevel, offered ? 1 : 2);
            EXPECT_EQ(m.menu().v, 2);
        }
    }
    // 20 expected.
    EXPECT_GT(offers, 10);
    EXPECT_LT(offers, 30);
}

TEST_F(MenuTest, LoadGameplayRepeatsTheChoiceWithoutTheOffer) {
    // Seed until the offer shows for level 2.
    for (int seed = 1; seed < 50; ++seed) {
        resetMenuStatics();
        MenuScene m({{"InitalReward", 1}}, seed);
        m.menu().LevelSelection(2);
        if (!m.shown("Canvas/GiveFreeLifePanel")) continue;
        m.menu().LoadGameplay();
        EXPECT_TRUE(MainMenu::LoadLvl);
        EXPECT_FALSE(m.shown("Canvas/GiveFreeLifePanel"));
        EXPECT_EQ(m.ctx.engine().time().timeScale(), 1.0f);
        EXPECT_EQ(MainMenu::CurrentLevel, 2);
        EXPECT_TRUE(m.shown("Canvas/LoadingPanel"));
        // Now any level loads at once.
        for (int level : {4, 6, 8}) {
            // These levels are all even and would otherwise be open to the offer. The set LoadLvl
            // makes them load directly, and no frame is needed for the current level to change.
            m.menu().LevelSelection(level);
            EXPECT_EQ(MainMenu::CurrentLevel, level);
        }
        return;
    }
    FAIL() << "no seed showed the offer";
}

TEST_F(MenuTest, LevelChoiceLoadsTheLevelSceneWithTheBikesLives) {
    struct Case {
        // The lives are the bike's index plus 3: bike 4 gives 7 and bike 6 gives 9. Index 7 is
        // past the last bike and leaves the number as it was.
        int bike, lives;
    } cases[] = {{0, 3}, {4, 7}, {6, 9}, {7, -1}};
    for (auto& c : cases) {
        resetMenuStatics();
        MainMenu::CurrentBike = c.bike;
        // A value that no bike grants, so an allowance that was not set can be told from one that
        // was.
        MainMenu::Currentlives = -1;
        MenuScene m({{"InitalReward", 1}, {"lives", 2}});
        m.menu().LevelSelection(1);
        EXPECT_EQ(MainMenu::Currentlives, c.lives) << c.bike;
        EXPECT_EQ(m.store().getInt("lives"), 2) << "not written here";
    }
    // The level scene (index 2) replaces the menu once loaded.
    resetMenuStatics();
    MenuScene m({{"InitalReward", 1}});
    m.menu().LevelSelection(3);
    // The level scene does not appear within the call, so the test runs on until the scene index
    // changes, for at most five seconds.
    EXPECT_TRUE(m.ctx.runUntil([&] { return m.ctx.engine().scenes().currentIndex() == 2; }, 5));
    EXPECT_EQ(m.ctx.engine().scenes().currentName(), "scene2");
    EXPECT_EQ(MainMenu::CurrentLevel, 3);
}

TEST_F(MenuTest, MenuInterstitialOncePerRunAndNeverAfterACompletedLevel) {
    // The ad needs all three: no completed level before, MenuBool still true and the InterStitial
    // setting at 1. The first three rows leave MenuBool false, so a later choice in the same run
    // shows no ad.
    struct Case {
        bool adSkipped, menuBool;
        int interstitial;
        bool wantAd, menuBoolAfter;
    } cases[] = {
        {false, true, 1, true, false},
        {false, true, 0, false, false},  // the check is spent even without the ad
        {false, false, 1, false, false},
        {true, true, 1, false, true},  // a completed level skips the check, MenuBool stays
    };
    for (auto& c : cases) {
        resetMenuStatics();
        // These fields are set between the reset, which would overwrite them, and the making of
        // the scene.
        GamePlayDesign::isMenuAdSkipped = c.adSkipped;
        MainMenu::MenuBool = c.menuBool;
        MenuScene m({{"InitalReward", 1}, {"InterStitial", c.interstitial}});
        m.menu().LevelSelection(1);
        // The start-up calls were already cleared, so a count of exactly one comes from the level
        // choice.
        const bool ad = std::count(AdsManager::calls().begin(), AdsManager::calls().end(), "ShowInterstitail") == 1;
        EXPECT_EQ(ad, c.wantAd);
        EXPECT_EQ(MainMenu::MenuBool, c.menuBoolAfter);
    }
}

// A practice choice (the PRACTICE switch on) loads at once on every draw: no free-life offer, no
// menu interstitial; the lives granted in the menu wait for the next real ride.
TEST_F(MenuTest, APracticeChoiceHasNoOfferNoInterstitialAndKeepsTheBonusLives) {
    // The reset does not touch Practice::on, and a failed ASSERT leaves the test early. The
    // destructor switches practice off on every way out, so later tests do not start with it on.
    struct Off {
        ~Off() { Practice::on = false; }
    } off;
    // An ordinary choice of level 2 gets no offer on 6 of 11 draws. Passing twelve seeds by luck
    // alone would happen less than once in a thousand tries.
    for (int seed = 1; seed <= 12; ++seed) {
        resetMenuStatics();
        MainMenu::MenuBool = true;
        MainMenu::menuBonusLives = 1;
        MenuScene m({{"InitalReward", 1}, {"InterStitial", 1}}, seed);
        m.ctx.runFrames(1);
        m.press("career");
        m.ctx.runFrames(1);
        Button* sw = m.ctx.world().find("Canvas/LevelSelctionPanel/Practice")->getComponent<Button>();
        // Goes through the button itself, so its handler and its label are tested together with
        // the field.
        sw->click();
        ASSERT_TRUE(Practice::on);
        EXPECT_EQ(m.text("Canvas/LevelSelctionPanel/Practice/Label"), "PRACTICE: ON");
        m.menu().LevelSelection(2);
        EXPECT_FALSE(m.shown("Canvas/GiveFreeLifePanel")) << seed;
        EXPECT_EQ(MainMenu::CurrentLevel, 2) << seed;
        EXPECT_EQ(std::count(AdsManager::calls().begin(), AdsManager::calls().end(), "ShowInterstitail"), 0) << seed;
        // Bike 0 brings 3 lives and the bonus adds 1. A practice ride counts the bonus without
        // using it up, so the stored bonus is still 1 afterwards.
        EXPECT_EQ(MainMenu::Currentlives, 4) << "the bike's 3 and the granted one";
        EXPECT_EQ(MainMenu::menuBonusLives, 1) << "still there for a real ride";
        // Switched off again before the next seed, because a second click on a switch left on
        // would turn practice off instead of on.
        sw->click();
        EXPECT_FALSE(Practice::on);
        EXPECT_EQ(m.text("Canvas/LevelSelctionPanel/Practice/Label"), "PRACTICE: OFF");
    }
}

TEST_F(MenuTest, HintsRotateEveryThreeSecondsAndNeverShowTheLastText) {
    MenuScene m({{"InitalReward", 1}});
    const auto& hints = m.menu().temp;
    ASSERT_GE(hints.size(), 2u);
    std::set<std::string> seen;
    // Samples once per change of hint, 60 times over three minutes of game time, so a last text
    // that could be drawn would very likely turn up.
    for (int i = 0; i < 60; ++i) {
        seen.insert(m.text("Canvas/LevelSelctionPanel/Hint"));
        m.ctx.runSeconds(3);
    }
    EXPECT_EQ(seen.count(hints.back()), 0u);
    EXPECT_GE(seen.size(), 3u);
    // This also covers the text that stands there before the first change: it must come from the
    // list too.
    for (auto& s : seen) EXPECT_NE(std::find(hints.begin(), hints.end(), s), hints.end()) << s;
}

}  // namespace
}  // namespace vt::test
