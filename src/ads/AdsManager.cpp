/*
 * Shows banners, interstitials and rewarded videos from one ad network and videos from a second,
 * and turns a finished rewarded video of the second into a life or coins. The init and request
 * operations must come first, since they create or fetch the ad objects that the show and hide
 * operations test for null. Interstitials and the first network's rewarded videos restock
 * themselves: closing one requests the next. The rewarded callbacks look the manager up through
 * Instance() when they fire instead of holding the one that asked.
 */
#include "ads/AdsManager.h"

#include <charconv>

#include "frontend/MainMenu.h"
#include "gameplay/GamePlayDesign.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "state/SettingsKeys.h"

vt::Ref<AdsManager> AdsManager::_instance;
int AdsManager::livesGranted = 0;
int AdsManager::coinsGranted = 0;

std::vector<std::string>& AdsManager::calls() {
    static std::vector<std::string> list;
    return list;
}

namespace {

// Each operation calls this before it tests for a network or an ad object, so calls() also lists
// operations that did nothing.
void record(const char* op) { AdsManager::calls().emplace_back(op); }
void say(const std::string& line) { vt::log().write(line); }

// A number as the platform's default number form writes it: 10 for 10.0, 2.5 for 2.5.
std::string numberText(double v) {
    // to_chars gives the shortest text that reads back as the same double, at most 24 characters.
    // Exponent form wins where it is shorter: 100000.0 becomes 1e+05.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

// The scenes the rewarded result tells apart by build index.
constexpr int kMenuScene = 1;
constexpr int kGameplayScene = 2;

}  // namespace

// A call may come before the manager's awake(), so an empty _instance leads to a search of the
// world. A failed search is not remembered: the next call searches again.
AdsManager* AdsManager::Instance() {
    if (_instance) return _instance.get();
    vt::Engine* eng = vt::Engine::current();
    if (!eng) return nullptr;
    if (AdsManager* found = eng->world().findObjectOfType<AdsManager>()) {
        _instance = found;
        // If awake() has yet to run on this manager, it will find _instance already set to itself
        // and take neither branch, so persistence has to be set here.
        eng->world().dontDestroyOnLoad(found->gameObject());
    }
    return _instance.get();
}

void AdsManager::awake() {
    if (!_instance) {
        _instance = this;
        world().dontDestroyOnLoad(gameObject());
    } else if (_instance.get() != this) {
        // A manager placed in a later scene never replaces the first one.
        world().destroy(gameObject());
    }
}

vt::AdNetwork* AdsManager::network() const { return engine().service<vt::AdNetwork>(); }
vt::VideoAdNetwork* AdsManager::videoNetwork() const { return engine().service<vt::VideoAdNetwork>(); }

// --- Banners -------------------------------------------------------------------------------

void AdsManager::initBanner(const std::string& id) {
    record("initBanner");
    auto* net = network();
    if (!net) return;
    bannerView = net->createBanner(id, vt::BannerSize::Standard, vt::AdPosition::Top);
    bannerView->load();
    bannerView->hide();
}

void AdsManager::initBanner2(const std::string& id) {
    record("initBanner2");
    auto* net = network();
    if (!net) return;
    bannerView2 = net->createBanner(id, vt::BannerSize::Smart, vt::AdPosition::Top);
    bannerView2->load();
    bannerView2->hide();
}

void AdsManager::showBanner() {
    record("showBanner");
    if (bannerView) bannerView->show();
}

void AdsManager::hideBanner() {
    record("hideBanner");
    if (bannerView) bannerView->hide();
}

void AdsManager::showSmartBanner() {
    record("showSmartBanner");
    if (bannerView2) bannerView2->show();
}

void AdsManager::hideBanner2() {
    record("hideBanner2");
    if (bannerView2) bannerView2->hide();
}

// --- Interstitial --------------------------------------------------------------------------

void AdsManager::initInterstitial(const std::string& id) {
    record("initInterstitial");
    auto* net = network();
    if (!net) return;
    interstitial = net->createInterstitial(id);
    interstitial->load();
    vt::Ref<AdsManager> self(this);
    interstitial->onAdClosed = [self] {
        if (self) self->interstitialClosed();
    };
    interstitial->onAdLoaded = [self] {
        if (self) self->interstitialLoaded();
    };
}

void AdsManager::ShowInterstitail() {
    record("ShowInterstitail");
    if (!interstitial) return;
    if (interstitial->isLoaded()) {
        interstitial->show();
    } else {
        // Set before load(), so that even a load that reports back within the call finds the
        // request pending. onAdLoaded then runs interstitialLoaded(), which shows the ad.
        showInterstitialOnLoad = true;
        interstitial->load();
    }
}

void AdsManager::HideInterstitial() {
    record("HideInterstitial");
    // Only withdraws a show still waiting for its load; an ad already on screen stays there.
    showInterstitialOnLoad = false;
}

void AdsManager::interstitialLoaded() {
    // With no show waiting, as after the load made by a close, the ad is kept for the next
    // ShowInterstitail().
    if (!showInterstitialOnLoad) return;
    showInterstitialOnLoad = false;
    interstitial->show();
}

void AdsManager::interstitialClosed() {
    say("interstitial closed.");
    interstitial->load();
}

// --- Rewarded video of the first network ---------------------------------------------------

void AdsManager::RequestRewardBasedVideo(const std::string& rewardedID) {
    record("RequestRewardBasedVideo");
    // Kept even when there is no network, as the reload after a close and the retry in
    // ShowRewardBasedVideo() pass it back in.
    rewardedVideoID = rewardedID;
    auto* net = network();
    if (!net) return;
    rewardBasedVideo = &net->rewardBasedVideo();
    // Once per rewarded-video object: it is the network's one object, so once per process.
    if (!rewardBasedVideo->onAdLoaded) {
        // Wraps a member function in a callable that finds the manager at event time, so the
        // handlers do not depend on the manager that attached them. onAdLoaded stands for the
        // whole set: if it is filled, all six are taken as attached.
        auto to = [](void (AdsManager::*fn)()) {
            return [fn] {
                if (AdsManager* m = Instance()) (m->*fn)();
            };
        };
        rewardBasedVideo->onAdLoaded = to(&AdsManager::HandleRewardBasedVideoLoaded);
        rewardBasedVideo->onAdFailedToLoad = [](const std::string& message) {
            if (AdsManager* m = Instance()) m->HandleRewardBasedVideoFailedToLoad(message);
        };
        rewardBasedVideo->onAdOpening = to(&AdsManager::HandleRewardBasedVideoOpened);
        rewardBasedVideo->onAdStarted = to(&AdsManager::HandleRewardBasedVideoStarted);
        rewardBasedVideo->onAdRewarded = [](const vt::AdReward& reward) {
            if (AdsManager* m = Instance()) m->HandleRewardBasedVideoRewarded(reward);
        };
        rewardBasedVideo->onAdClosed = to(&AdsManager::HandleRewardBasedVideoClosed);
    }
    rewardBasedVideo->load(rewardedID);
}

void AdsManager::ShowRewardBasedVideo() {
    record("ShowRewardBasedVideo");
    say("we are here");
    if (rewardBasedVideo && rewardBasedVideo->isLoaded()) {
        rewardBasedVideo->show();
    } else {
        // Unlike ShowInterstitail(), this leaves no show pending: the loaded handler only logs, so
        // the video plays on a later call.
        RequestRewardBasedVideo(rewardedVideoID);
        say("Reward based video ad is not ready yet.");
    }
}

void AdsManager::HandleRewardBasedVideoLoaded() { say("HandleRewardBasedVideoLoaded event received."); }

void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    say("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void AdsManager::HandleRewardBasedVideoOpened() { say("HandleRewardBasedVideoOpened event received"); }

void AdsManager::HandleRewardBasedVideoStarted() { say("HandleRewardBasedVideoStarted event received"); }

void AdsManager::HandleRewardBasedVideoRewarded(const vt::AdReward& reward) {
    say("HandleRewardBasedVideoRewarded event received for " + numberText(reward.amount) + " " + reward.type);
}

void AdsManager::HandleRewardBasedVideoClosed() {
    say("HandleRewardBasedVideoClosed event received");
    RequestRewardBasedVideo(rewardedVideoID);
}

// --- The video network ---------------------------------------------------------------------

void AdsManager::InitVideoNetwork(const std::string& id) {
    record("InitVideoNetwork");
    auto* v = videoNetwork();
    if (v && !v->isInitialized()) v->initialize(id, false);
}

void AdsManager::ShowVideoAd() {
    record("ShowVideoAd");
    auto* v = videoNetwork();
    if (v && v->isReady()) v->show("");
}

void AdsManager::showVideo() {
    record("showVideo");
    auto* v = videoNetwork();
    if (v && v->isReady()) v->show("");
}

// Prefers the second network and falls back to the interstitial, which may appear later, once
// loaded. With no video ready, calls() gains two entries: showVideoOrInterstitial, then
// ShowInterstitail.
void AdsManager::showVideoOrInterstitial() {
    record("showVideoOrInterstitial");
    auto* v = videoNetwork();
    if (v && v->isReady())
        v->show("");
    else
        ShowInterstitail();
}

void AdsManager::Levelcomplete() {
    record("Levelcomplete");
    auto* v = videoNetwork();
    if (v && v->isReady())
        v->show("");
    else
        ShowInterstitail();
}

void AdsManager::ShowRewardedVideo() {
    record("ShowRewardedVideo");
    auto* v = videoNetwork();
    // Readiness is asked of the default placement.
    if (!v || !v->isReady()) return;
    v->show("rewardedVideo", [](vt::ShowResult result) {
        if (AdsManager* m = Instance()) m->RewardedVideoResult(result);
    });
}

void AdsManager::RewardedVideoResult(vt::ShowResult result) {
    const std::string name = vt::showResultName(result);
    say(name);
    if (result != vt::ShowResult::Finished) {
        say("No award given. Result was :: " + name);
        return;
    }
    say("Watched full Video . Result was :: " + name);
    auto* store = engine().service<vt::SettingsStore>();
    // Read when the result arrives, so the reward follows the scene now current, not the one in
    // which the video was started.
    const int scene = engine().scenes().currentIndex();
    // Without a store the life still counts in memory and in livesGranted; only the saving is
    // skipped. With 2 lives and a store, Currentlives becomes 3 and 3 is written.
    auto grantLife = [&] {
        MainMenu::Currentlives += 1;
        ++livesGranted;
        if (!store) return;
        state::write(*store, state::keys::lives, MainMenu::Currentlives);
        store->save();
    };
    if (scene == kGameplayScene) {
        // Granted before the lookup below, so the life is kept even when there is no
        // GamePlayDesign to tell.
        grantLife();
        if (GamePlayDesign* g = GamePlayDesign::Instance())
            g->reward();
        else
            say("ADS: no GamePlayDesign in the gameplay scene; the continue button is not offered");
    } else if (scene == kMenuScene) {
        if (store && state::read(*store, state::keys::giveLifeinMenu) == 1) {
            // Cleared before grantLife(), whose save() then covers both changes; left at 1, the
            // next finished video would give a life again instead of coins.
            state::write(*store, state::keys::giveLifeinMenu, 0);
            grantLife();
        } else if (MainMenu* menu = MainMenu::Instance()) {
            menu->rewardCoins();
            // A tally for the report only; rewardCoins() makes the actual credit, so a changed
            // amount has to be changed here too.
            coinsGranted += 100;
        } else {
            say("ADS: no MainMenu in the menu scene; the 100 coins are not granted");
        }
    }
}

// The init operations and the event handlers are not registered; they are reached from C++ code.
VT_COMPONENT(AdsManager) {
    t.method("showBanner", &AdsManager::showBanner);
    t.method("hideBanner", &AdsManager::hideBanner);
    t.method("showSmartBanner", &AdsManager::showSmartBanner);
    t.method("hideBanner2", &AdsManager::hideBanner2);
    t.method("ShowInterstitail", &AdsManager::ShowInterstitail);
    t.method("HideInterstitial", &AdsManager::HideInterstitial);
    t.method("ShowRewardBasedVideo", &AdsManager::ShowRewardBasedVideo);
    t.method("ShowVideoAd", &AdsManager::ShowVideoAd);
    t.method("showVideo", &AdsManager::showVideo);
    t.method("showVideoOrInterstitial", &AdsManager::showVideoOrInterstitial);
    t.method("Levelcomplete", &AdsManager::Levelcomplete);
    t.method("ShowRewardedVideo", &AdsManager::ShowRewardedVideo);
}
