#pragma once
// The two ad networks as the game sees them, shaped like the SDKs they stand for so that a real
// SDK can plug in behind the same calls later:
//   AdNetwork       banners at the top of the screen, one interstitial, a rewarded video with
//                   events (loaded, failed to load, opening, started, rewarded, closed)
//   VideoAdNetwork  full-screen video ads and a rewarded video that reports a result code
// Reach them as engine().service<vt::AdNetwork>() and engine().service<vt::VideoAdNetwork>().
//
// Everything is asynchronous: a load or a show only starts work; its outcome arrives later as an
// event, always on the main loop in phase 1 of a frame (where button handlers run too), never
// inside the call that asked for it. Full-screen ads suspend the game while they are up.
#include <functional>
#include <memory>
#include <string>

namespace vt {

enum class BannerSize { Standard, Smart };  // Smart: the full width of the screen
enum class AdPosition { Top };

struct AdReward {
    double amount = 0;
    std::string type;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void load() = 0;  // a default request, no targeting or extras
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isLoaded() const = 0;
    virtual bool isShowing() const = 0;  // asked to show and loaded, so on screen
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void load() = 0;  // a default request
    virtual bool isLoaded() const = 0;
    // Shows a loaded ad; an ad that is not loaded shows nothing.
    virtual void show() = 0;

    std::function<void()> onAdLoaded;
    std::function<void(const std::string& message)> onAdFailedToLoad;
    std::function<void()> onAdOpening;
    std::function<void()> onAdClosed;
};

class RewardBasedVideoAd {
public:
    virtual ~RewardBasedVideoAd() = default;
    virtual void load(const std::string& unitId) = 0;  // a default request
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;

    std::function<void()> onAdLoaded;
    std::function<void(const std::string& message)> onAdFailedToLoad;
    std::function<void()> onAdOpening;
    std::function<void()> onAdStarted;
    std::function<void(const AdReward&)> onAdRewarded;
    std::function<void()> onAdClosed;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& unitId, BannerSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;
    // The network's one rewarded-video object (the same object on every call).
    virtual RewardBasedVideoAd& rewardBasedVideo() = 0;
};

// Result codes of the video network, with their numbers.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
const char* showResultName(ShowResult r);  // "Failed", "Skipped", "Finished"

class VideoAdNetwork {
public:
    virtual ~VideoAdNetwork() = default;
    virtual bool isInitialized() const = 0;
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    // An empty placement is the default placement (a skippable video ad).
    virtual bool isReady(const std::string& placement = "") const = 0;
    // Shows the placement when it is ready; the result arrives once the ad closes. A placement
    // that is not ready shows nothing and calls nothing back.
    virtual void show(const std::string& placement, std::function<void(ShowResult)> onResult = {}) = 0;
};

}  // namespace vt
