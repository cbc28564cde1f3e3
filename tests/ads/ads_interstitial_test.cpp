// The interstitial: the pending show, its cancelling, the close and the reload after each close,
// and what the player sees and cannot do while it is up.
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "Recorder.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/FieldCodec.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace vt::test {
namespace {

struct PendingCase {
    const char* name;
    // At most four fit: they are 0.1 s apart and the load takes 0.5 s.
    std::vector<std::string> beforeLoad;  // operations asked for while the first load runs
    int shown;                            // interstitials on screen once it loaded
    bool pendingAfter;
};

// The pending show is a flag, not a count: two shows before the load give one interstitial, a hide
// clears it, and a later show sets it again. Showing the ad uses the flag up.
TEST(Interstitial, RequestsBeforeTheLoadShowItAtMostOnce) {
    const PendingCase cases[] = {
        {"one request", {"show"}, 1, false},
        {"two requests show it once", {"show", "show"}, 1, false},
        {"hide in between prevents it", {"show", "hide"}, 0, false},
        {"asked again after the hide", {"show", "hide", "show"}, 1, false},
        {"no request", {}, 0, false},
    };
    for (const PendingCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdsScene s;
        ASSERT_FALSE(s.ads().interstitial->isLoaded()) << "the set-up's load takes 0.5 s";
        for (const std::string& op : c.beforeLoad) {
            if (op == "show")
                s.ads().ShowInterstitail();
            else
                s.ads().HideInterstitial();
            s.run(0.1);
        }
        // The last request decides the flag. The empty() test comes first because back() on an
        // empty vector is undefined.
        EXPECT_EQ(s.ads().showInterstitialOnLoad, !c.beforeLoad.empty() && c.beforeLoad.back() == "show");
        // Takes the total past the 0.5 s load in each case: 0.6 s with no request, 0.9 s with
        // three.
        s.run(0.6);
        EXPECT_EQ(s.host().stats().interstitialsShown, c.shown);
        EXPECT_EQ(s.ads().showInterstitialOnLoad, c.pendingAfter);
        EXPECT_EQ(s.engine().report()["ads"]["pending"]["showInterstitialOnLoad"], c.pendingAfter);
        s.runUntilClosed();
        EXPECT_EQ(s.host().stats().interstitialsShown, c.shown) << "no second show from the same requests";
    }
}

// Two rounds show that the reload started by a close gives an interstitial that can itself be
// shown and closed.
TEST(Interstitial, EveryCloseLogsAndLoadsTheNextOne) {
    AdsScene s;
    s.run(0.6);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(s.ads().interstitial->isLoaded());
        // Marked after the load, whose rewarded-video line would otherwise spoil the exact
        // comparison below.
        s.mark();
        s.ads().ShowInterstitail();
        s.ctx().runFrames(1);
        ASSERT_EQ(s.host().overlayKind(), AdOverlayKind::Interstitial);
        EXPECT_FALSE(s.ads().interstitial->isLoaded()) << "a shown interstitial is used up";
        // Counted after the show, so that the one extra load below belongs to the close.
        const int loads = s.host().stats().loadsRequested;
        s.runUntilClosed();
        EXPECT_EQ(s.lines(), std::vector<std::string>{"interstitial closed."});
        EXPECT_EQ(s.host().stats().loadsRequested, loads + 1) << "loaded again at the close";
        s.run(0.6);
        EXPECT_TRUE(s.ads().interstitial->isLoaded()) << "the next show finds one ready";
        EXPECT_EQ(s.engine().report()["ads"]["ready"]["interstitial"], true);
    }
    Json r = s.engine().report()["ads"];
    EXPECT_EQ(r["interstitials"]["shown"], 2);
    EXPECT_EQ(r["interstitials"]["closed"], 2);
    EXPECT_EQ(r["overlay"], nullptr);
}

TEST(Interstitial, NoFillKeepsThePendingShowForTheNextRequest) {
    AdsScene s("house.fill=never");
    s.ads().ShowInterstitail();
    // Time enough for both loads to fail. A failed load does not clear the flag, so the request
    // stays pending.
    s.run(2);
    EXPECT_EQ(s.host().stats().interstitialsShown, 0);
    EXPECT_TRUE(s.ads().showInterstitialOnLoad);
    EXPECT_GE(s.host().stats().loadsFailed, 2) << "the set-up's load and the one the request started";
}

// Auto-close is off, so the ad stays up while the test compares the game's counters, clock and
// clicks, until the Escape key ends it.
TEST(Interstitial, TheGameBehindNeitherAdvancesNorTakesInput) {
    AdsScene s("", 2, /*headless=*/false);
    s.run(0.6);
    auto* game = s.ctx().component<Recorder>("Game");
    ASSERT_NE(game, nullptr);
    auto* ui = s.engine().service<UiSystem>();
    auto* in = dynamic_cast<ScriptedInput*>(s.engine().service<Input>());
    ASSERT_TRUE(ui && in);
    auto* pause = s.ctx().component<Button>("Canvas/Pause");
    ASSERT_NE(pause, nullptr);
    int clicks = 0;
    pause->addClickListener([&] { ++clicks; });
    // The fixture's Pause button covers the screen centre, so a touch here clicks it when no ad is
    // in the way.
    const Vec2 centre = ui->screenSize() * 0.5f;
    // Paused game (time scale 0): the ad still opens, counts down and closes.
    s.engine().time().setTimeScale(0);
    s.mark();
    s.ads().ShowInterstitail();
    s.ctx().runFrames(2);
    ASSERT_EQ(s.host().overlayKind(), AdOverlayKind::Interstitial);
    GameObject* overlay = s.host().overlayObject();
    ASSERT_TRUE(overlay && overlay->activeInHierarchy());
    // Back to 1 before the baseline is taken: at scale 0 the clock would stand still without the
    // ad, and the check below would prove nothing about it.
    s.engine().time().setTimeScale(1);
    const int updates = game->updates, fixed = game->fixedSteps;
    const double t = s.engine().time().time();
    // Down in the next frame and up two frames later, well within the 0.5 s run that follows.
    in->touchBegin(0, centre, in->nextFrame()).touchEnd(0, in->nextFrame() + 2);
    s.run(0.5);
    EXPECT_EQ(game->updates, updates);
    EXPECT_EQ(game->fixedSteps, fixed);
    EXPECT_EQ(s.engine().time().time(), t) << "scaled time stands still";
    EXPECT_EQ(clicks, 0) << "the ad covers the game's button";
    EXPECT_NE(ui->widgetAt(centre), pause);
    // Brings the ad's time to 1.1 s, past the second for which the close control is held back.
    s.run(0.6);
    EXPECT_EQ(game->updates, updates);
    // The close control comes after a second; the back key works it, and the game does not see
    // that key press.
    GameObject* close = overlayPart(s, "Close");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->activeInHierarchy());
    // Pressed in the very next frame, so the single frame run below is the one that closes the ad.
    in->keyDown(Key::Escape, in->nextFrame()).keyUp(Key::Escape, in->nextFrame() + 1);
    s.ctx().runFrames(1);
    EXPECT_FALSE(s.host().overlayBusy());
    EXPECT_FALSE(overlay->activeInHierarchy());
    EXPECT_EQ(game->updates, updates) << "the frame that closed the ad still belongs to it";
    // Two frames give exactly two updates: the game resumes with the first frame after the closing
    // one.
    s.ctx().runFrames(2);
    EXPECT_EQ(game->updates, updates + 2);
    EXPECT_EQ(s.lines(), std::vector<std::string>{"interstitial closed."});
    in->touchBegin(0, centre, in->nextFrame()).touchEnd(0, in->nextFrame() + 1);
    s.ctx().runFrames(3);
    EXPECT_EQ(clicks, 1) << "the button works again";
}

TEST(Interstitial, WithoutAutoCloseItWaitsForThePlayersClose) {
    // Each way a player closes it: a tap on the close control, the back key, keyboard focus.
    const char* ways[] = {"tap", "back key", "keys"};
    // Copied into a std::string so that == below compares text and not pointers.
    for (const std::string way : ways) {
        SCOPED_TRACE(way);
        AdsScene s("", 0, /*headless=*/false);
        auto* in = dynamic_cast<ScriptedInput*>(s.engine().service<Input>());
        s.run(0.6);
        s.ads().ShowInterstitail();
        s.run(10);
        ASSERT_EQ(s.host().overlayKind(), AdOverlayKind::Interstitial) << "still up after ten seconds";
        if (way == "tap") {
            // Calls the button directly; the two other ways go through scripted input.
            overlayPart(s, "Close")->getComponent<Button>()->click();
        } else if (way == "back key") {
            in->keyDown(Key::Escape, in->nextFrame()).keyUp(Key::Escape, in->nextFrame() + 1);
        } else {
            // The first key shows the focus on the one button there is, Enter presses it.
            const long long f = in->nextFrame();
            in->keyDown(Key::Tab, f).keyUp(Key::Tab, f + 1).keyDown(Key::Return, f + 2).keyUp(Key::Return, f + 3);
        }
        // The key sequence ends at f + 3, its fourth frame; six leave two more for the close to be
        // handled.
        s.ctx().runFrames(6);
        EXPECT_FALSE(s.host().overlayBusy());
        EXPECT_EQ(s.host().stats().interstitialsClosed, 1);
    }
}

}  // namespace
}  // namespace vt::test
