// The level's buttons and panels on the real gameplay scene: the riding handlers, pause and
// resume, the panel dispatcher, continue and restart with and without a checkpoint, the result
// panels and their timing, the fail-ad pacing, the rewarded video's waiting text, the rating
// panel and the feedback mail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "LevelTestSupport.h"
#include "ads/AdsManager.h"
#include "frontend/MainMenu.h"
#include "gameplay/CheckPointMap.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AppServices.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "riding/BodyTrigger.h"

namespace vt::test {
namespace {

using MC = Motorcycle_Controller;

// Matches the whole recorded name. The cast to int lets the result be compared with plain int
// literals without a signed/unsigned mismatch.
int count(const std::vector<std::string>& calls, const std::string& name) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

// Pairs each press/release handler with the flag it must write, both as pointers to members, so
// one loop covers all five. A wrong pairing inside a handler shows up as a flag that never turns
// true.
TEST(RidingButtons, SetTheBikesFlagsAndReachABikeMadeLater) {
    LevelScene s;
    ASSERT_EQ(s.load(), "");
    s.ctx.runFrames(1);
    GamePlayDesign& g = s.level();
    struct Case {
        void (GamePlayDesign::*handler)(bool);
        bool MC::*flag;
    };
    const Case cases[] = {{&GamePlayDesign::AccButton, &MC::isAccBtn},
                          {&GamePlayDesign::BrakeingButton, &MC::isBrakeBtn},
                          {&GamePlayDesign::LeftButton, &MC::isLeftBtn},
                          {&GamePlayDesign::RightButton, &MC::isRightBtn},
                          {&GamePlayDesign::JumpButtonOnPressed, &MC::isJump}};
    for (const Case& c : cases) {
        MC* bike = s.bike();
        (g.*c.handler)(false);  // a release without a press writes false too
        EXPECT_FALSE(bike->*c.flag);
        (g.*c.handler)(true);
        EXPECT_TRUE(bike->*c.flag);
        (g.*c.handler)(false);
        EXPECT_FALSE(bike->*c.flag);
    }
    // The last case of the loop left isJump false and no frame has run since, so the true read
    // here can only come from this call.
    g.JumpButton();
    EXPECT_TRUE(s.bike()->isJump);
    g.NosButton();
    EXPECT_TRUE(s.bike()->isNos);
}

TEST(Pause, StopsTheGameAFifthOfASecondAfterThePanelOpens) {
    LevelScene s;
    ASSERT_EQ(s.load(), "");
    s.runCountdown();
    GamePlayDesign& g = s.level();
    // The tap is booked for the coming frame, so the single runFrames below is the one that
    // handles it.
    s.in->tapKey(Key::Escape, s.in->nextFrame());
    s.ctx.runFrames(1);
    EXPECT_EQ(s.panel(), "pause");
    EXPECT_FALSE(g.HUD->activeSelf());
    EXPECT_EQ(s.ctx.engine().time().timeScale(), 1.0f) << "time still runs while the panel opens";
    EXPECT_EQ(count(AdsManager::calls(), "showVideoOrInterstitial"), 1);
    // Just past the 0.2 s delay. The spare 0.05 s keeps the check from hanging on the exact frame
    // in which the stop falls due.
    s.ctx.runSeconds(0.25);
    EXPECT_EQ(s.ctx.engine().time().timeScale(), 0.0f);
    // Compared exactly further down: even one frame's worth of time added to the clock would
    // change the value.
    const float clock = g.GameStartTimer;
    s.ctx.runSeconds(1);
    EXPECT_EQ(g.GameStartTimer, clock) << "the clock stands still";
    // Escape again is the back key on the panel: resume.
    s.in->tapKey(Key::Escape, s.in->nextFrame());
    s.ctx.runFrames(2);
    EXPECT_EQ(s.panel(), "none");
    EXPECT_TRUE(g.HUD->activeSelf());
    EXPECT_EQ(s.ctx.engine().time().timeScale(), 1.0f);
}

// LevelPause only schedules TimeScaleZero, which is due 0.2 s later. Resuming at 0.1 s must cancel
// that call, or it would stop a game already running again with no panel open to resume from.
TEST(Pause, AQuickPauseAndResumeNeverFreezesTheResumedGame) {
    LevelScene s;
    ASSERT_EQ(s.load(), "");
    s.runCountdown();
    GamePlayDesign& g = s.level();
    g.LevelPause();
    s.ctx.runSeconds(0.1);
    g.LevelResume();
    // Runs to 0.6 s after the pause, well beyond the moment at which a call left pending would
    // have fired.
    s.ctx.runSeconds(0.5);
    EXPECT_EQ(s.ctx.engine().time().timeScale(), 1.0f);
    EXPECT_FALSE(g.isInvoking("TimeScaleZero"));
}

// Escape with the fail panel up takes the resume path: the HUD returns and time runs, but the
// result panel is not closed. Both being active at once is the expected state here.
TEST(Pause, BackOnTheResultPanelsResumesOverThem) {
    LevelScene s;
    ASSERT_EQ(s.load(), "");
    s.runCountdown();
    GamePlayDesign& g = s.level();
    g.LevelFail();
    s.ctx.runSeconds(0.6);
    ASSERT_EQ(s.panel(), "fail");
    s.in->tapKey(Key::Escape, s.in->nextFrame());
    s.ctx.runFrames(2);
    EXPECT_TRUE(g.HUD->activeSelf());
    EXPECT_TRUE(g.LevelFailPanel->activeSelf());
    EXPECT_EQ(s.ctx.engine().time().timeScale(), 1.0f);
}

// Each name gets its own scene, because a name that is recognised may replace the level. Names
// differing only in case or by a trailing blank must do nothing, and so must the empty one.
TEST(GameButtonDesign, MatchesWholeNamesInTheirLetterCase) {
    struct Case {
        const char* name;
        bool loads;  // a scene load was requested
        bool levelPanel, levelComplete;
    };
    const Case cases[] = {
        {"home", true, true, false},       {"Home", false, false, false},    {"home ", false, false, false},
        {"next", true, false, true},       {"NEXT", false, false, false},    {"restart", true, false, false},
        {"restart ", false, false, false}, {"continue", true, false, false}, {"watchvideo", false, false, false},
        {"link1", false, false, false},    {"link2", false, false, false},   {"", false, false, false},
        {"pause", false, false, false}};
    for (const Case& c : cases) {
        LevelScene s;
        // The three values are level, bike and lives. Lives are left over here, so "continue" has
        // one to spend.
        ASSERT_EQ(s.load({1, 2, 4}), "");
        s.ctx.runFrames(1);
        // The Ref tests false once its object is destroyed, so it can be held across a reload. A
        // raw pointer would dangle there and could not tell the two outcomes apart.
        Ref<GamePlayDesign> before = &s.level();
        s.level().GameButtonDesign(c.name);
        s.ctx.runFrames(2);
        // A load replaces the scene at the end of the frame, and the controller with it.
        EXPECT_EQ(!before, c.loads) << "'" << c.name << "'";
        // These flags are static and can be read after the controller is gone. "home" leaves
        // LevelPanel true and the next case expects false, so each new LevelScene has to start
        // from cleared flags.
        EXPECT_EQ(GamePlayDesign::LevelPanel, c.levelPanel) << "'" << c.name << "'";
        EXPECT_EQ(GamePlayDesign::isLevelComplete, c.levelComplete) << "'" << c.name << "'";
    }
}

TEST(GameButtonDesign, HomeAndNextLeaveForTheSplashScene) {
    for (const char* name : {"home", "next"}) {
        LevelScene s;
        ASSERT_EQ(s.load(), "");
        s.ctx.runFrames(1);
        // Left from the pause panel: the splash must not inherit the stopped clock.
        s.level().LevelPause();
        s.ctx.runSeconds(0.3);
        // Makes sure the clock has really stopped. Otherwise the later check for a scale of 1
        // would pass without testing anything.
        ASSERT_EQ(s.ctx.engine().time().timeScale(), 0.0f);
        // Planted with values other than the cleared ones, so that the reset made by "next" can be
        // seen. For "home" they are not checked.
        GamePlayDesign::isCheckPointCollected = true;
        GamePlayDesign::isStar = {true, true, false};
        BodyTrigger::Star = 2;
        s.level().GameButtonDesign(name);
        s.ctx.runFrames(1);
        EXPECT_EQ(s.ctx.engine().scenes().currentIndex(), 0) << name;
        EXPECT_EQ(s.ctx.engine().time().timeScale(), 1.0f) << name;
        if (std::string(name) == "next") {
            EXPECT_TRUE(GamePlayDesign::isLevelComplete);
            EXPECT_FALSE(GamePlayDesign::isCheckPointCollected);
            EXPECT_EQ(GamePlayDesign::isStar, (std::array<bool, 3>{false, false, false}));
            EXPECT_EQ(BodyTrigger::Star, 0);
        } else {
            EXPECT_TRUE(GamePlayDesign::LevelPanel);
        }
    }
}

// One retry: the state before the button and what must be left after the reload. starsKept is
// about the isStar flags, not about the counter BodyTrigger::Star, which is expected to be 0 in
// every case.
struct RetryCase {
    const char* button;
    bool checkpoint;
    // "continue" takes one life, 2 to 1 or 1 to 0. "restart" ignores what was left and refills:
    // bike 0 gets 3 and bike 4 gets 7.
    int bike, livesBefore, livesAfter;
    bool starsKept;
};

TEST(GameButtonDesign, RestartAndContinueWithAndWithoutACheckpoint) {
    const RetryCase cases[] = {
        {"continue", true, 1, 2, 1, true},    // at the signal, stars stay taken
        {"continue", false, 1, 2, 1, false},  // from the start, all stars back
        {"continue", true, 0, 1, 0, true},    // the last life: the video is offered next time
        {"restart", true, 4, 1, 7, false},    // lives refilled by bike, checkpoint forgotten
        {"restart", false, 0, 2, 3, false},
    };
    for (const RetryCase& c : cases) {
        LevelScene s;
        ASSERT_EQ(s.load({1, c.bike, c.livesBefore}), "");
        s.ctx.runFrames(1);
        // Set once the level is already running, so the values read later are what the button and
        // the reload made of them.
        GamePlayDesign::isCheckPointCollected = c.checkpoint;
        // The depth of 2.0 differs on purpose from the 0.3 expected below: a bike placed with the
        // checkpoint's own z would fail.
        GamePlayDesign::checkPointsPosition = {20, 0.5f, 2.0f};
        // The middle star is left untaken, so star2 and its marker serve as a control: they must
        // be visible whether the taken stars are kept or given back.
        GamePlayDesign::isStar = {true, false, true};
        BodyTrigger::Star = 2;
        s.level().GameButtonDesign(c.button);
        s.ctx.runFrames(2);  // reloaded, started
        const std::string what = std::string(c.button) + (c.checkpoint ? " with" : " without") + " a checkpoint";
        EXPECT_EQ(MainMenu::Currentlives, c.livesAfter) << what;
        // The checkpoint survives only this combination. "restart" forgets it, and "continue"
        // without one has nothing to keep.
        const bool atCheckpoint = std::string(c.button) == "continue" && c.checkpoint;
        EXPECT_EQ(GamePlayDesign::isCheckPointCollected, atCheckpoint) << what;
        const std::array<bool, 3> stars =
            c.starsKept ? std::array<bool, 3>{true, false, true} : std::array<bool, 3>{false, false, false};
        EXPECT_EQ(GamePlayDesign::isStar, stars) << what;
        EXPECT_EQ(BodyTrigger::Star, 0) << what << ": the new attempt counts its own stars";
        GameObject* bike = s.ctx.world().findWithTag("OurPlayer");
        ASSERT_NE(bike, nullptr);
        const Vec3 p = bike->transform().position();
        if (atCheckpoint) {
            EXPECT_NEAR(p.x, 20, 1e-3f) << what;
            EXPECT_NEAR(p.z, 0.3f, 1e-3f) << what << ": always at depth 0.3";
        } else {
            EXPECT_NEAR(p.x, 0, 1e-3f) << what;
        }
        // Taken stars stay hidden at the checkpoint, and so do their strip markers.
        GameObject* star1 = s.ctx.world().findWithTag("star1");
        // A hidden star is not found by its tag, so a null pointer stands for "still taken". star1
        // is null exactly when the stars were kept.
        GameObject* star2 = s.ctx.world().findWithTag("star2");
        EXPECT_EQ(star1 == nullptr, c.starsKept) << what;
        EXPECT_NE(star2, nullptr) << what;
        auto* strip = s.ctx.world().findObjectOfType<CheckPointMap>();
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->MStar1->activeSelf(), !c.starsKept) << what;
        EXPECT_TRUE(strip->Mstar2->activeSelf()) << what;
        // Slot 0 is the continue button, slot 1 the rewarded video. With no life left the continue
        // button must be hidden.
        const bool continueShown = c.livesAfter != 0;
        EXPECT_EQ(s.level().ContAndrewardVideoButton[0]->activeSelf(), continueShown) << what;
    }
}

TEST(ResultPanels, CompleteShowsTheStarsHalfASecondApart) {
    for (int stars = 0; stars <= 3; ++stars) {
        LevelScene s;
        ASSERT_EQ(s.load({2, 0, 3}), "");
        s.runCountdown();
        GamePlayDesign& g = s.level();
        BodyTrigger::Star = stars;
        g.LevelComplete();
        EXPECT_FALSE(g.HUD->activeSelf());
        EXPECT_TRUE(g.Firewoks->activeSelf());
        EXPECT_TRUE(GamePlayDesign::isMenuAdSkipped);
        // The key counts levels from zero: level 2 writes "star1", level 1 "star0". The value is
        // stored by LevelComplete itself, long before the panel opens.
        EXPECT_EQ(s.ctx.engine().service<SettingsStore>()->getInt("star1"), stars) << "best stars of level 2";
        // 3.95 s and then 0.1 s more bracket the panel's 4 s delay: still closed at 3.95, open at
        // 4.05.
        s.ctx.runSeconds(3.95);
        EXPECT_EQ(s.panel(), "none") << stars << " stars";
        s.ctx.runSeconds(0.1);
        ASSERT_EQ(s.panel(), "complete") << stars << " stars";
        auto shown = [&] {
            // One digit per star, left to right, so a single string comparison also catches a star
            // shown out of order.
            return std::string() + (g.star1->activeSelf() ? '1' : '0') + (g.star2->activeSelf() ? '1' : '0') +
                   (g.star3->activeSelf() ? '1' : '0');
        };
        // The first star comes with the panel; the others follow 0.5 s and 1 s later. Counted from
        // the panel's opening, the checks fall at about 0.05, 0.4, 0.6 and 1.1 s. With three stars
        // they read 100, 100, 110, 111.
        const std::string at0 = stars >= 1 ? "100" : "000";
        EXPECT_EQ(shown(), at0) << stars << " stars";
        s.ctx.runSeconds(0.35);
        EXPECT_EQ(shown(), at0) << stars << " stars, before 0.5 s";
        s.ctx.runSeconds(0.2);
        EXPECT_EQ(shown(), stars >= 2 ? "110" : at0) << stars << " stars";
        s.ctx.runSeconds(0.5);
        // Indexed by the number of stars: the final picture once every delay has passed.
        const char* all[] = {"000", "100", "110", "111"};
        EXPECT_EQ(shown(), all[stars]) << stars << " stars";
        EXPECT_EQ(count(AdsManager::calls(), "showVideoOrInterstitial"), 1);
    }
}

TEST(ResultPanels, FewerStarsThanStoredKeepTheBest) {
    LevelScene s;
    // Stored before the level loads, as if won in an earlier attempt. One star now is fewer than
    // two, so the 2 must stay.
    s.ctx.engine().service<SettingsStore>()->setInt("star0", 2);
    ASSERT_EQ(s.load(), "");
    s.ctx.runFrames(1);
    BodyTrigger::Star = 1;
    s.level().LevelComplete();
    EXPECT_EQ(s.ctx.engine().service<SettingsStore>()->getInt("star0"), 2);
}

TEST(ResultPanels, OneFailureIsOneFailure) {
    LevelScene s;
    ASSERT_EQ(s.load(), "");
    s.runCountdown();
    GamePlayDesign& g = s.level();
    // Two colliders in a mine, water entered again.
    g.LevelFail();
    g.LevelFail();
    s.ctx.runSeconds(0.3);
    // Comes 0.3 s after the first failure, so it covers a repeat in a later frame as well as the
    // one in the same frame above.
    g.LevelFail();
    s.ctx.runSeconds(0.5);
    EXPECT_EQ(s.panel(), "fail");
    // The counter paces the fail ads. Counting each repeat would make it advance three steps for
    // one crash and bring the ad too early.
    EXPECT_EQ(s.ctx.engine().service<SettingsStore>()->getInt("counter"), 1);
}

TEST(ResultPanels, AFinishedLevelIsNotFailedAfterwards) {
    LevelScene s;
    ASSERT_EQ(s.load({2, 0, 3}), "");
    s.runCountdown();
    BodyTrigger* body = s.ctx.world().findObjectOfType<BodyTrigger>();
    // The order matters: the finish must come first, so that the water meets a level already won.
    // The contacts are delivered directly, with no need to steer the bike into them.
    for (const char* tag : {"Finish", "water"}) {
        GameObject& o = s.ctx.world().createObject(tag);
        o.setTag(tag);
        auto& c = o.addComponent<BoxCollider>();
        c.isTrigger = true;
        ContactDispatch::triggerEnter(*body, c);  // the bike rolls on past the line into water
    }
    s.level().LevelFail();  // or into a mine
    // Longer than the 4 s the complete panel takes, and long enough for a fail panel to have shown
    // up instead.
    s.ctx.runSeconds(4.5);
    EXPECT_EQ(s.panel(), "complete");
    EXPECT_FALSE(s.level().failed());
    EXPECT_EQ(s.ctx.engine().service<SettingsStore>()->getInt("counter"), 0);
}

TEST(ResultPanels, EveryThirdFailureShowsAnInterstitialAcrossRunsOfTheGame) {
    // One data directory, three runs of the game; the count survives between them.
    std::string dir = (std::filesystem::temp_directory_path() / "vantrel-runs-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer, and dir then
    // holds the real path.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    int interstitials = 0;
    std::vector<int> counters;
    for (int run = 0; run < 4; ++run) {
        app::Options o;
        o.dataDir = dir;
        // Built anew in each pass and destroyed at its end, so the directory is what links one run
        // to the next.
        LevelScene s(o);
        for (int attempt = 0; attempt < (run == 0 ? 2 : 1); ++attempt) {
            ASSERT_EQ(s.load(), "");
            s.ctx.runFrames(1);
            s.level().LevelFail();
            s.ctx.runSeconds(0.6);
            // Must match the recorded name letter for letter, or count returns 0.
            interstitials += count(AdsManager::calls(), "ShowInterstitail");
            // The first run makes two attempts. Without clearing, calls from the first would be
            // counted again after the second.
            AdsManager::calls().clear();
            counters.push_back(s.ctx.engine().service<SettingsStore>()->getInt("counter"));
        }
        // No explicit save: what the level wrote is already on disk.
        if (run == 3) std::filesystem::remove_all(dir);
    }
    // Run 0 fails twice and each later run once. The third failure brings the counter back to 0
    // and shows the one interstitial; the next two count up again from there.
    EXPECT_EQ(counters, (std::vector<int>{1, 2, 0, 1, 2}));
    EXPECT_EQ(interstitials, 1);
}

TEST(ResultPanels, WhatALevelWritesIsOnDiskAtOnce) {
    LevelScene s;
    // Differs from the 3 lives the level is loaded with, so a 3 in the file proves that the
    // level's own value was written over it.
    s.ctx.engine().service<SettingsStore>()->setInt("lives", 5);
    ASSERT_EQ(s.load({3, 0, 3}), "");
    s.ctx.runFrames(1);
    BodyTrigger::Star = 2;
    BodyTrigger* body = s.ctx.world().findObjectOfType<BodyTrigger>();
    GameObject& line = s.ctx.world().createObject("line");
    line.setTag("Finish");
    auto& c = line.addComponent<BoxCollider>();
    c.isTrigger = true;
    // No frame runs and nothing is saved between this contact and reading the file, so the writing
    // must happen inside the trigger handler.
    ContactDispatch::triggerEnter(*body, c);
    // The process could die here: the file already holds what was won.
    std::ifstream in(s.ctx.dataDir() + "/settings.json");
    // parse throws on a missing, empty or half-written file, which fails the test as well.
    const nlohmann::json saved = nlohmann::json::parse(in);

    // The fallback values differ from the expected ones, so a key absent from the file fails
    // instead of passing by chance. For the coins this holds as long as coinsAwarded is not zero.
    EXPECT_EQ(saved.value("levels", 0), 3);
    EXPECT_EQ(saved.value("coins", 0), BodyTrigger::coinsAwarded);
    EXPECT_EQ(saved.value("star2", -1), 2);
    EXPECT_EQ(saved.value("SmartBanner", 0), 1);
    EXPECT_EQ(saved.value("lives", -1), 3);
}

TEST(RewardedVideo, WaitingTextRunsFiftyTwoFramesAndEndsEmpty) {
    LevelScene s;
    // Zero lives, the state in which the fail panel offers the video instead of continue.
    ASSERT_EQ(s.load({1, 0, 0}), "");
    s.runCountdown();
    GamePlayDesign& g = s.level();
    g.LevelFail();
    s.ctx.runSeconds(0.6);
    ASSERT_EQ(s.panel(), "fail");
    EXPECT_TRUE(g.ContAndrewardVideoButton[1]->activeSelf()) << "no life left: the video is offered";
    g.RewardedVideo();
    EXPECT_EQ(count(AdsManager::calls(), "ShowRewardedVideo"), 1);
    // Index 0 is step 1, so texts[i] holds what step i + 1 left on screen.
    std::vector<std::string> texts{g.loading_text->text};  // step 1 ran in the request's frame
    for (int i = 0; i < 55; ++i) {
        s.ctx.runFrames(1);
        texts.push_back(g.loading_text->text);
    }
    // The dots change every three frames and start over after twelve. Index 36 is therefore three
    // full rounds, where the message takes over; it still stands at 48 and is gone at 49.
    const std::map<int, std::string> expected = {{0, "Loading"},           {3, "Loading."}, {6, "Loading.."},
                                                 {9, "Loading..."},        {12, "Loading"}, {36, "Video Not Found!"},
                                                 {48, "Video Not Found!"}, {49, ""},        {55, ""}};
    for (auto& [step, text] : expected) EXPECT_EQ(texts[static_cast<std::size_t>(step)], text) << "step " << step + 1;
    EXPECT_EQ(s.ctx.engine().scheduler().runningRoutines(), 0u) << "the 52nd step ends it";

    // The finished video's reward swaps the buttons.
    g.reward();
    EXPECT_TRUE(g.ContAndrewardVideoButton[0]->activeSelf());
    EXPECT_FALSE(g.ContAndrewardVideoButton[1]->activeSelf());
    g.rewardFail();
    // The child is picked by its position in the panel, so inserting or reordering children in the
    // scene breaks this check.
    EXPECT_TRUE(g.LevelFailPanel->transform().child(7)->gameObject().activeSelf());
    g.GameButtonDesign("close");
    EXPECT_FALSE(g.LevelFailPanel->transform().child(7)->gameObject().activeSelf());
}

TEST(RatingPanel, StarsFillAndEachWayOutCompletesTheLevel) {
    struct Case {
        void (GamePlayDesign::*out)();
        const char* opened;  // prefix of the link opened, "" for none
    };
    const Case cases[] = {{&GamePlayDesign::RateFtn, "https://play.google.com/store/apps/details?id=com.vantrel.game"},
                          {&GamePlayDesign::ThanksFtn, "mailto:"},
                          {&GamePlayDesign::CloseRateUS, ""}};
    // Finishing either of these levels opens the rating panel first. Each way out needs its own
    // scene, since taking one closes the panel.
    for (int level : {5, 10}) {
        for (const Case& c : cases) {
            LevelScene s;
            ASSERT_EQ(s.load({level, 0, 3}), "");
            s.runCountdown();
            BodyTrigger* body = s.ctx.world().findObjectOfType<BodyTrigger>();
            GameObject& line = s.ctx.world().createObject("line");
            line.setTag("Finish");
            auto& col = line.addComponent<BoxCollider>();
            col.isTrigger = true;
            ContactDispatch::triggerEnter(*body, col);
            GamePlayDesign& g = s.level();
            ASSERT_EQ(s.panel(), "rateus") << "level " << level;
            // Five first, then two: Star2 has to empty stars 3 to 5 again, not just fill the first
            // two.
            g.Star5();
            g.Star2();
            int filled = 0;
            // The loop goes over pointers to the members, and each activeSelf adds 0 or 1 to the
            // sum.
            for (auto* f : {&g.Starfill1, &g.Starfill2, &g.Starfill3, &g.Starfill4, &g.Starfill5})
                filled += (*f)->activeSelf();
            EXPECT_EQ(filled, 2) << "Star2 after Star5";
            g.Thansks();
            EXPECT_TRUE(g.ThanksBtn->activeSelf());
            EXPECT_FALSE(g.RateUsBtn->activeSelf());
            g.RateUs1();
            EXPECT_FALSE(g.ThanksBtn->activeSelf());
            EXPECT_TRUE(g.RateUsBtn->activeSelf());
            // Longer than the usual 4 s, to show that the wait for the complete panel does not
            // begin at the finish line but when the rating panel closes.
            s.ctx.runSeconds(6);
            EXPECT_EQ(s.panel(), "rateus") << "the complete panel waits for the rating panel";
            (g.*c.out)();
            EXPECT_FALSE(g.RateUSPanel->activeSelf());
            // Links are recorded by the service, so the test can read what would have been opened.
            const auto& opened = s.ctx.engine().service<AppServices>()->opened();
            // Tests the first character: for "" that is the terminating zero, so the branch
            // expecting no link is taken.
            if (*c.opened) {
                ASSERT_EQ(opened.size(), 1u);
                // rfind with position 0 looks only at the start, so this is a prefix test; the
                // rest of the link is left open.
                EXPECT_EQ(opened[0].rfind(c.opened, 0), 0u) << opened[0];
            } else {
                EXPECT_TRUE(opened.empty());
            }
            // 3.9 s and then 0.2 s more bracket the 4 s, counted from the way out.
            s.ctx.runSeconds(3.9);
            EXPECT_EQ(s.panel(), "none");
            s.ctx.runSeconds(0.2);
            EXPECT_EQ(s.panel(), "complete") << "4 s after the rating panel closed";
        }
    }
}

TEST(RatingPanel, FeedbackMailNamesTheDevice) {
    LevelScene s;
    ASSERT_EQ(s.load(), "");
    s.ctx.runFrames(1);
    s.level().EmailUs();
    const auto& opened = s.ctx.engine().service<AppServices>()->opened();
    ASSERT_EQ(opened.size(), 1u);
    const std::string& link = opened[0];
    // The address goes in unescaped while subject and body are encoded: %2F is the slash in
    // FEEDBACK/SUGGESTION.
    EXPECT_EQ(link.rfind("mailto:" + s.level().feedbackAddress + "?subject=FEEDBACK%2FSUGGESTION&body=", 0), 0u)
        << link;
    EXPECT_NE(link.find("Please%20Enter%20your%20message%20here%0A%0A%0A%0A________"), std::string::npos) << link;
    // Decoded, this reads "Model: Desktop", an empty line, then "OS: Linux", so the check expects
    // a Linux desktop run.
    EXPECT_NE(link.find("Model%3A%20Desktop%0A%0AOS%3A%20Linux"), std::string::npos) << link;
    // Mail programs may show a plus sign as it stands instead of as a blank, so blanks must be
    // %20. Since the address is not escaped, it must contain neither character either.
    EXPECT_EQ(link.find('+'), std::string::npos);
    EXPECT_EQ(link.find(' '), std::string::npos);
}

// Blanks and real plus signs must stay distinct: "a + b" becomes a%20%2B%20b. Turning every plus
// into %20 before real ones are encoded would lose them. Letters outside ASCII are encoded byte by
// byte, so é in UTF-8 gives two escapes, and this source must stay UTF-8.
TEST(MyEscapeURL, BlanksBecomePercentTwentyAndPlusSignsStayEncoded) {
    const std::pair<const char*, const char*> cases[] = {{"a b", "a%20b"},
                                                         {"a+b", "a%2Bb"},
                                                         {"a + b", "a%20%2B%20b"},
                                                         {"AZaz09", "AZaz09"},
                                                         {"x/y?z=1&w", "x%2Fy%3Fz%3D1%26w"},
                                                         {"\n", "%0A"},
                                                         {"é", "%C3%A9"},
                                                         {"", ""}};
    for (auto [in, out] : cases) EXPECT_EQ(GamePlayDesign::MyEscapeURL(in), out) << in;
}

}  // namespace
}  // namespace vt::test
