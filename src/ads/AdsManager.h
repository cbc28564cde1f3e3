#pragma once
// The process-wide ad manager: every scene reaches it through `AdsManager::Instance()`.
//
// CONTRACT SKELETON: the operations that the level and menu scenes call exist with their final
// names and signatures; until the ad networks are built they only record the call (calls()), so
// callers can be written and tested now. Callers must null-check Instance(): a scene started on
// its own (--level, --scene) may have no manager.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class AdsManager : public vt::Behaviour {
public:
    // The single manager of the process, or null when no scene has one.
    static AdsManager* Instance();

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

    // Test seam: the operations called on any manager since the process started, in order
    // (operation names only). Cleared by tests.
    static std::vector<std::string>& calls();

    static vt::Ref<AdsManager> _instance;

protected:
    void awake() override;
};
