#pragma once
// Configures the ad manager once per process, from the ad unit settings of its scene. Placed in
// the first scene (and in any scene that may be started first): each time its scene loads it sets
// the time scale to 1; only the first one of the process sets the ads up, in this order: both
// banners, the interstitial, the video network, the first rewarded-video request. The public
// operations are for the scenes' buttons; each forwards to the manager.
#include <string>

#include "platform/core/Component.h"

class adInitialize : public vt::Behaviour {
public:
    std::string BannerId;
    std::string InterstitialId;
    std::string videoNetworkId;
    std::string rewardedUnitId;

    // True at process start; the set-up runs only while it is true.
    static bool initializeOnce;

    void hideInterstitial();
    void requestRewardedAd();
    void showRewardedAd();
    void ShowRewardedAd();
    void showTopBanner();
    void hideTopBanner();
    void showInterstitialAd();
    void showVideoNetworkAd();
    void showRewardedVideoAd();

protected:
    void awake() override;
};
