#pragma once
// Stand-in for the banner / interstitial / rewarded-video network: house ads of the game, nothing
// leaves the machine. Loads take `latency` seconds of real time and then succeed, or fail with
// "No fill" (fill never) or with the configured message; only one load of an ad is in flight at a
// time (asking again meanwhile changes nothing). A shown interstitial or video is used up: it has
// to be loaded again. The rewarded video reports its reward only when watched to the end.
#include <memory>

#include "platform/services/AdNetwork.h"
#include "platform/services/AdOverlayHost.h"

namespace vt {

class HouseAdNetwork : public AdNetwork {
public:
    explicit HouseAdNetwork(AdOverlayHost& host);
    ~HouseAdNetwork() override;

    std::shared_ptr<BannerView> createBanner(const std::string& unitId, BannerSize size, AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
    RewardBasedVideoAd& rewardBasedVideo() override;

    // How many ad objects were made (a second set-up would make more).
    int bannersCreated() const { return banners_; }
    int interstitialsCreated() const { return interstitials_; }

private:
    AdOverlayHost& host_;
    std::shared_ptr<RewardBasedVideoAd> rewarded_;
    int banners_ = 0;
    int interstitials_ = 0;
};

}  // namespace vt
