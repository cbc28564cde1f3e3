#pragma once
// What both stand-in ad networks share: a clock of real time, the delivery of their events on the
// main loop, the banner strips and the one full-screen ad at a time, all drawn as scene objects
// through the UI layer (headless runs have the same objects, nothing draws them).
//
// When it runs (register it after the input and the UI, see app/backends.cpp):
//   pollInput()  phase 1 of every frame, also while the game is suspended: the clock moves on by
//                the frame's unscaled time, due events are delivered, a requested full-screen ad
//                opens (the game is suspended from then on: no physics, updates, scheduled calls
//                or sequences, scaled time stands still, audio paused), the open ad counts down
//                and closes (by its close or skip control, the back key, or by itself after its
//                time when autoClose is on).
//   render()     phase 7: a closed ad lets the game go on from the next frame; its closing event
//                reaches the game in that frame's phase 1.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/loop/EngineSystem.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/AdSettings.h"

namespace vt {

class Engine;
class GameObject;

enum class AdOverlayKind { Interstitial, Video, RewardedVideo };
const char* adOverlayKindName(AdOverlayKind k);  // "interstitial", "video", "rewarded_video"

struct AdStats {
    int standardBannerShows = 0;  // times a banner came on screen
    int smartBannerShows = 0;
    int loadsRequested = 0;
    int loadsFailed = 0;
    int interstitialsShown = 0;
    int interstitialsClosed = 0;
    int videosShown = 0;  // plain video ads
    int videosClosed = 0;
    int rewardedShown = 0;  // rewarded videos of either network
    int rewardedClosed = 0;
    int finished = 0;  // how video and rewarded ads ended
    int skipped = 0;
    int failed = 0;
};

class AdOverlayHost : public EngineSystem {
public:
    AdOverlayHost(Engine& engine, AdSettings settings, bool headless);
    ~AdOverlayHost() override;

    AdSettings& settings() { return settings_; }
    const AdSettings& settings() const { return settings_; }
    bool autoClose() const { return settings_.autoClose.value_or(headless_); }
    double now() const { return now_; }

    // Runs fn on the main loop once `seconds` of real time have passed, at the earliest in the
    // next frame's phase 1 (never inside the caller).
    void after(float seconds, std::function<void()> fn);

    // One full-screen ad. It opens at the next frame's phase 1 (onOpened then) and calls onClosed
    // with how it ended once the game runs again. False when one is already up or opening.
    struct Request {
        AdOverlayKind kind = AdOverlayKind::Interstitial;
        std::function<void()> onOpened;
        std::function<void(ShowResult)> onClosed;
    };
    bool open(Request request);
    bool overlayBusy() const { return pending_.has_value() || up_.has_value(); }
    std::optional<AdOverlayKind> overlayKind() const;
    GameObject* overlayObject() const { return overlay_.get(); }
    float overlayElapsed() const { return up_ ? up_->elapsed : 0; }

    // The player's controls; each does nothing while its control is not shown.
    bool closeAvailable() const;
    bool skipAvailable() const;
    void pressClose();
    void pressSkip();

    // Banner strips at the top of the screen: one per banner view.
    int addBanner(BannerSize size);
    void setBannerVisible(int banner, bool visible);
    bool bannerVisible(int banner) const;
    GameObject* bannerObject(int banner) const;

    void countLoadRequest() { ++stats_.loadsRequested; }
    void countLoadFailure() { ++stats_.loadsFailed; }
    void countFailedShow() { ++stats_.failed; }
    const AdStats& stats() const { return stats_; }

    void pollInput() override;
    void render() override;

private:
    struct Timer {
        double due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    struct Up {
        Request request;
        float elapsed = 0;
        float duration = 0;
        std::optional<ShowResult> ending;  // decided, closes this frame
    };
    struct Banner {
        BannerSize size;
        bool visible = false;
        Ref<GameObject> object;
    };
    void runDueTimers();
    void openPending();
    void tickOverlay(float dt);
    void finish(ShowResult result);
    const AdCreative& nextCreative();
    void suspendGame(bool on);
    void startPreview();

    Engine& engine_;
    AdSettings settings_;
    bool headless_;
    double now_ = 0;
    std::uint64_t seq_ = 0;
    std::vector<Timer> timers_;
    std::optional<Request> pending_;
    std::optional<Up> up_;
    Ref<GameObject> overlay_;
    bool resumeAtRender_ = false;
    bool previewDone_ = false;
    bool audioWasPaused_ = false;
    std::size_t creative_ = 0;
    std::vector<Banner> banners_;
    AdStats stats_;
};

}  // namespace vt
