/*
 * Runs the one-time ad set-up when a scene with this component wakes, then serves as a target for
 * buttons by passing their calls on to AdsManager. The set-up creates the objects the later
 * operations need, so a button pressed before it has run finds a manager with nothing to show. The
 * ids come from this component's registered fields.
 */
#include "ads/adInitialize.h"

#include "ads/AdsManager.h"
#include "platform/core/Log.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Registry.h"

bool adInitialize::initializeOnce = true;

void adInitialize::awake() {
    // Comes before the once-only test, so a scene reached from a paused one gets its time scale
    // back on every visit.
    engine().time().setTimeScale(1);
    if (!initializeOnce) return;
    AdsManager* ads = AdsManager::Instance();
    if (!ads) {
        // Left for a later scene that has a manager.
        vt::log().write("ADS: no AdsManager in this scene; the ads are not set up");
        return;
    }
    // Cleared only once a manager is found; it is not set back if a network turns out to be
    // missing.
    initializeOnce = false;
    ads->initBanner(BannerId);
    ads->initBanner2(BannerId);
    ads->initInterstitial(InterstitialId);
    ads->InitVideoNetwork(videoNetworkId);
    ads->RequestRewardBasedVideo(rewardedUnitId);
}

namespace {
template <class F>
void withManager(F&& f) {
    // Without a manager the action is dropped, not queued.
    if (AdsManager* ads = AdsManager::Instance()) f(*ads);
}
}  // namespace

void adInitialize::hideInterstitial() {
    withManager([](AdsManager& a) { a.HideInterstitial(); });
}
// Sends the id again, which also replaces the one the manager keeps for its reloads.
void adInitialize::requestRewardedAd() {
    withManager([this](AdsManager& a) { a.RequestRewardBasedVideo(rewardedUnitId); });
}
void adInitialize::showRewardedAd() {
    withManager([](AdsManager& a) { a.ShowRewardBasedVideo(); });
}
// Same action as showRewardedAd(); the two names differ only in case and both are registered.
void adInitialize::ShowRewardedAd() {
    withManager([](AdsManager& a) { a.ShowRewardBasedVideo(); });
}
void adInitialize::showTopBanner() {
    withManager([](AdsManager& a) { a.showBanner(); });
}
void adInitialize::hideTopBanner() {
    withManager([](AdsManager& a) { a.hideBanner(); });
}
void adInitialize::showInterstitialAd() {
    withManager([](AdsManager& a) { a.ShowInterstitail(); });
}
void adInitialize::showVideoNetworkAd() {
    withManager([](AdsManager& a) { a.ShowVideoAd(); });
}
void adInitialize::showRewardedVideoAd() {
    withManager([](AdsManager& a) { a.ShowRewardedVideo(); });
}

VT_COMPONENT(adInitialize) {
    t.field("BannerId", &adInitialize::BannerId);
    t.field("InterstitialId", &adInitialize::InterstitialId);
    t.field("videoNetworkId", &adInitialize::videoNetworkId);
    t.field("rewardedUnitId", &adInitialize::rewardedUnitId);
    t.method("hideInterstitial", &adInitialize::hideInterstitial);
    t.method("requestRewardedAd", &adInitialize::requestRewardedAd);
    t.method("showRewardedAd", &adInitialize::showRewardedAd);
    t.method("ShowRewardedAd", &adInitialize::ShowRewardedAd);
    t.method("showTopBanner", &adInitialize::showTopBanner);
    t.method("hideTopBanner", &adInitialize::hideTopBanner);
    t.method("showInterstitialAd", &adInitialize::showInterstitialAd);
    t.method("showVideoNetworkAd", &adInitialize::showVideoNetworkAd);
    t.method("showRewardedVideoAd", &adInitialize::showRewardedVideoAd);
}
