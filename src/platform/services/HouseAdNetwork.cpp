/*
 * Makes ads that pretend to load and show, driven by the timer, settings and overlay of one
 * AdOverlayHost. A load runs through beginLoad, which waits out the latency, updates the ad's
 * Loadable and calls a completion function for that kind of ad. The two full-screen kinds then
 * pass the host a request with callbacks and give up their loaded flag, while a banner only
 * switches its slot on or off. Delayed callbacks hold weak pointers, so ads must be owned by a
 * shared_ptr, and the host has to outlive them.
 */
#include "platform/services/HouseAdNetwork.h"

namespace vt {
namespace {

// The load all three kinds share.
struct Loadable {
    bool loaded = false;
    bool loading = false;
};

// Starts a load unless one is in flight; `done` gets "" on success, else the failure message.
template <class Ad>
void beginLoad(AdOverlayHost& host, Loadable& state, const std::shared_ptr<Ad>& ad,
               void (*done)(Ad&, const std::string& failure)) {
    // A request made while another runs is dropped uncounted. An ad that is already loaded is not
    // held back: it loads again, and stays loaded even if that later load fails.
    if (state.loading) return;
    state.loading = true;
    host.countLoadRequest();
    const AdNetworkBehaviour& b = host.settings().house;
    // Decided now, not when the timer fires, so settings changed during the wait affect the next
    // load. The message wins over fill: message "x" without fill gives "x", no message without
    // fill gives "No fill".
    std::string failure = !b.failMessage.empty() ? b.failMessage : !b.fill ? "No fill" : "";
    std::weak_ptr<Ad> weak = ad;
    AdOverlayHost* h = &host;
    host.after(b.latency, [weak, failure, h, done] {
        auto a = weak.lock();
        if (!a) return;
        // The flags are settled before `done` runs, so a failure handler may call load() again at
        // once and a success handler may call show().
        a->state.loading = false;
        if (failure.empty())
            a->state.loaded = true;
        else
            h->countLoadFailure();
        done(*a, failure);
    });
}

class HouseBanner : public BannerView, public std::enable_shared_from_this<HouseBanner> {
public:
    HouseBanner(AdOverlayHost& host, BannerSize size) : host_(host), slot_(host.addBanner(size)) {}
    ~HouseBanner() override { host_.setBannerVisible(slot_, false); }

    void load() override {
        // The template argument is spelled out because a lambda cannot be deduced as a function
        // pointer, and the lambda captures nothing so that it converts to one.
        beginLoad<HouseBanner>(host_, state, shared_from_this(), [](HouseBanner& b, const std::string& f) {
            if (f.empty()) b.sync();
        });
    }
    // Like the SDK's banners, a new banner is on screen as soon as it has loaded.
    void show() override {
        wanted_ = true;
        sync();
    }
    void hide() override {
        // Counts during a load too: when the load ends, wanted_ false and loaded true still leave
        // the banner hidden until show().
        wanted_ = false;
        sync();
    }
    bool isLoaded() const override { return state.loaded; }
    bool isShowing() const override { return host_.bannerVisible(slot_); }

    Loadable state;

private:
    void sync() { host_.setBannerVisible(slot_, wanted_ && state.loaded); }
    AdOverlayHost& host_;
    int slot_;
    bool wanted_ = true;
};

class HouseInterstitial : public InterstitialAd, public std::enable_shared_from_this<HouseInterstitial> {
public:
    explicit HouseInterstitial(AdOverlayHost& host) : host_(host) {}

    void load() override {
        beginLoad<HouseInterstitial>(host_, state, shared_from_this(), [](HouseInterstitial& a, const std::string& f) {
            if (f.empty()) {
                if (a.onAdLoaded) a.onAdLoaded();
            } else if (a.onAdFailedToLoad) {
                a.onAdFailedToLoad(f);
            }
        });
    }
    bool isLoaded() const override { return state.loaded; }
    void show() override {
        if (!state.loaded) return;
        std::weak_ptr<HouseInterstitial> weak = shared_from_this();
        AdOverlayHost::Request r;
        r.kind = AdOverlayKind::Interstitial;
        r.onOpened = [weak] {
            if (auto a = weak.lock(); a && a->onAdOpening) a->onAdOpening();
        };
        r.onClosed = [weak](ShowResult) {
            if (auto a = weak.lock(); a && a->onAdClosed) a->onAdClosed();
        };
        // A show the host refuses leaves the ad loaded, so it can be tried again without another
        // load.
        if (host_.open(std::move(r))) state.loaded = false;
    }

    Loadable state;

private:
    AdOverlayHost& host_;
};

class HouseRewardedVideo : public RewardBasedVideoAd, public std::enable_shared_from_this<HouseRewardedVideo> {
public:
    explicit HouseRewardedVideo(AdOverlayHost& host) : host_(host) {}

    void load(const std::string&) override {
        beginLoad<HouseRewardedVideo>(host_, state, shared_from_this(),
                                      [](HouseRewardedVideo& a, const std::string& f) {
                                          if (f.empty()) {
                                              if (a.onAdLoaded) a.onAdLoaded();
                                          } else if (a.onAdFailedToLoad) {
                                              a.onAdFailedToLoad(f);
                                          }
                                      });
    }
    bool isLoaded() const override { return state.loaded; }
    void show() override {
        if (!state.loaded) return;
        std::weak_ptr<HouseRewardedVideo> weak = shared_from_this();
        if (host_.settings().result == ShowResult::Failed) {
            // The video does not play: it closes without opening and rewards nothing.
            state.loaded = false;
            host_.countFailedShow();
            host_.after(0, [weak] {
                if (auto a = weak.lock(); a && a->onAdClosed) a->onAdClosed();
            });
            return;
        }
        AdOverlayHost::Request r;
        r.kind = AdOverlayKind::RewardedVideo;
        r.onOpened = [weak] {
            // Locked once for both calls, so the ad survives a first handler that drops its last
            // owner.
            auto a = weak.lock();
            if (a && a->onAdOpening) a->onAdOpening();
            if (a && a->onAdStarted) a->onAdStarted();
        };
        AdOverlayHost* host = &host_;
        r.onClosed = [weak, host](ShowResult result) {
            auto a = weak.lock();
            if (!a) return;
            // The reward comes before the close: Finished gives onAdRewarded then onAdClosed,
            // Skipped gives onAdClosed alone. The amount is read from the settings at closing
            // time, not when the show began.
            if (result == ShowResult::Finished && a->onAdRewarded) a->onAdRewarded(host->settings().reward);
            if (a->onAdClosed) a->onAdClosed();
        };
        if (host_.open(std::move(r))) state.loaded = false;
    }

    Loadable state;

private:
    AdOverlayHost& host_;
};

}  // namespace

// The one rewarded video lives as long as the network, so callers of rewardBasedVideo() share its
// callbacks and loaded state.
HouseAdNetwork::HouseAdNetwork(AdOverlayHost& host)
    : host_(host), rewarded_(std::make_shared<HouseRewardedVideo>(host)) {}
HouseAdNetwork::~HouseAdNetwork() = default;

std::shared_ptr<BannerView> HouseAdNetwork::createBanner(const std::string&, BannerSize size, AdPosition) {
    ++banners_;
    return std::make_shared<HouseBanner>(host_, size);
}

std::shared_ptr<InterstitialAd> HouseAdNetwork::createInterstitial(const std::string&) {
    ++interstitials_;
    return std::make_shared<HouseInterstitial>(host_);
}

RewardBasedVideoAd& HouseAdNetwork::rewardBasedVideo() { return *rewarded_; }

}  // namespace vt
