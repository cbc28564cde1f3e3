#pragma once
// The process-wide ad manager over the two ad networks (platform/services/AdNetwork.h). Every
// scene reaches it through `AdsManager::Instance()`; the first manager survives scene loads and
// a manager created while another lives destroys its own object at once. Callers null-check
// Instance(): a scene started on its own (--scene, --level) may have no manager.
//
// Only the video network's rewarded video grants anything (RewardedVideoResult): in the gameplay
// scene (build index 2) a life, in the menu (build index 1) a life when the free-life request is
// pending ("GiveLifeinMenu" = 1), else 100 coins; elsewhere it only logs. The other network's
// handlers only log and reload.
//
// Operations used before the set-up made their ad objects (adInitialize), or when a network is
// missing, do nothing.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/services/AdNetwork.h"

class AdsManager : public vt::Behaviour {
public:
    // The single manager of the process, or null when no scene has one.
    static AdsManager* Instance();
    static vt::Ref<AdsManager> _instance;

    std::shared_ptr<vt::BannerView> bannerView;   // standard size, top
    std::shared_ptr<vt::BannerView> bannerView2;  // smart (full width), top
    std::shared_ptr<vt::InterstitialAd> interstitial;
    bool showInterstitialOnLoad = false;
    vt::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    std::string rewardedVideoID;

    void initBanner(const std::string& id);
    void initBanner2(const std::string& id);
    void showBanner();
    void hideBanner();
    void showSmartBanner();
    void hideBanner2();
    void initInterstitial(const std::string& id);
    void ShowInterstitail();
    void HideInterstitial();
    void RequestRewardBasedVideo(const std::string& rewardedID);
    void ShowRewardBasedVideo();
    void InitVideoNetwork(const std::string& id);
    void ShowVideoAd();
    void showVideo();
    void showVideoOrInterstitial();
    void Levelcomplete();
    void ShowRewardedVideo();

    // Events of the interstitial.
    void interstitialLoaded();
    void interstitialClosed();
    // Events of the first network's rewarded video.
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const vt::AdReward& reward);
    void HandleRewardBasedVideoClosed();
    // Result of the video network's rewarded video.
    void RewardedVideoResult(vt::ShowResult result);

    // Rewards granted by finished rewarded videos since the process started (the run report).
    static int livesGranted;
    static int coinsGranted;

    // Test seam: the operations called on any manager since the process started, in order
    // (operation names only). Cleared by tests.
    static std::vector<std::string>& calls();

protected:
    void awake() override;

private:
    vt::AdNetwork* network() const;
    vt::VideoAdNetwork* videoNetwork() const;
    // The rewarded-video object the six handlers were attached to (once per object, so once
    // per process in the game).
    static const vt::RewardBasedVideoAd* handlersAttachedTo_;
};
