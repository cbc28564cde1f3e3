/*
 * Keeps one video cached for all known placements and plays it through the overlay host. Control
 * goes round in a circle: initialize() calls cache(), its timer sets ready_, show() uses the video
 * up, and the closing callback reports the result and calls cache() again. Timer and close
 * callbacks capture `this`, so they check alive_ first in case the network is gone.
 */
#include "platform/services/HouseVideoNetwork.h"

#include "platform/core/Log.h"

namespace vt {

HouseVideoNetwork::HouseVideoNetwork(AdOverlayHost& host) : host_(host) {}
HouseVideoNetwork::~HouseVideoNetwork() { *alive_ = false; }

void HouseVideoNetwork::initialize(const std::string& gameId, bool) {
    ++initializeCalls_;
    // Later calls are counted but change nothing else: the first game id stays.
    if (initialized_) return;
    initialized_ = true;
    gameId_ = gameId;
    cache();
}

bool HouseVideoNetwork::isReady(const std::string& placement) const {
    const bool known = placement.empty() || placement == "video" || placement == "rewardedVideo";
    return known && ready_;
}

void HouseVideoNetwork::cache() {
    if (caching_ || ready_) return;
    const AdNetworkBehaviour& b = host_.settings().video;
    host_.countLoadRequest();
    if (!b.failMessage.empty() || !b.fill) {
        // Nothing will ever be ready; say so once, as the SDK's own log would.
        host_.countLoadFailure();
        log().write("ADS: video network: " + (b.failMessage.empty() ? std::string("No fill") : b.failMessage));
        // No retry follows: after initialize(), cache() is reached only from a show, and a show
        // needs ready_.
        return;
    }
    caching_ = true;
    std::weak_ptr<bool> alive = alive_;
    host_.after(b.latency, [this, alive] {
        if (alive.expired() || !*alive.lock()) return;
        caching_ = false;
        ready_ = true;
    });
}

void HouseVideoNetwork::show(const std::string& placement, std::function<void(ShowResult)> onResult) {
    // An unknown placement or a video not yet cached ends here without calling onResult, so
    // callers must not wait for it.
    if (!isReady(placement)) return;
    std::weak_ptr<bool> alive = alive_;
    if (host_.settings().result == ShowResult::Failed) {
        ready_ = false;
        host_.countFailedShow();
        host_.after(0, [this, alive, onResult] {
            if (alive.expired()) return;
            if (onResult) onResult(ShowResult::Failed);
            // Comes after the handler, which therefore still finds isReady() false and cannot
            // chain a second show.
            cache();
        });
        return;
    }
    AdOverlayHost::Request r;
    r.kind = placement == "rewardedVideo" ? AdOverlayKind::RewardedVideo : AdOverlayKind::Video;
    r.onClosed = [this, alive, onResult](ShowResult result) {
        if (alive.expired()) return;
        if (onResult) onResult(result);
        cache();
    };
    if (host_.open(std::move(r))) ready_ = false;
}

}  // namespace vt
