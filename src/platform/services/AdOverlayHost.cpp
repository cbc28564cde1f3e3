/*
 * Runs full-screen ads and banner strips as scene objects and delivers callbacks by its own clock.
 * A full-screen ad passes through pending_ (requested), up_ (on screen) and resumeAtRender_
 * (closed, game still suspended); pollInput drives the first two and render ends the third. The
 * press functions just record an ending, which tickOverlay acts on. finish posts the closing
 * callback to the timer queue, so it arrives in a later frame than the close.
 */
#include "platform/services/AdOverlayHost.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/services/AdViews.h"
#include "platform/ui/Button.h"

namespace vt {

const char* adOverlayKindName(AdOverlayKind k) {
    switch (k) {
        case AdOverlayKind::Interstitial:
            return "interstitial";
        case AdOverlayKind::Video:
            return "video";
        case AdOverlayKind::RewardedVideo:
            return "rewarded_video";
    }
    return "";
}

namespace {
// An interstitial's close control appears after this long (or at its end, when shorter).
constexpr float kCloseDelay = 1.0f;
}  // namespace

// headless serves as the default for autoClose: when the setting is absent, a headless run closes
// its ads by itself.
AdOverlayHost::AdOverlayHost(Engine& engine, AdSettings settings, bool headless)
    : engine_(engine), settings_(std::move(settings)), headless_(headless) {}

// The game is suspended while an ad is up and from its close until the next render.
AdOverlayHost::~AdOverlayHost() {
    if (up_ || resumeAtRender_) engine_.setSuspended(false);
}

void AdOverlayHost::after(float seconds, std::function<void()> fn) {
    timers_.push_back({now_ + std::max(0.0f, seconds), ++seq_, std::move(fn)});
}

// Runs due work by due time, then by order of posting: at 2.1, a timer due at 1.5 runs before one
// due at 2.0 that was posted earlier.
void AdOverlayHost::runDueTimers() {
    // Work posted while delivering waits for the next frame.
    const std::uint64_t limit = seq_;
    for (;;) {
        auto best = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (it->seq <= limit && it->due <= now_ + 1e-9 &&
                (best == timers_.end() || it->due < best->due || (it->due == best->due && it->seq < best->seq)))
                best = it;
        if (best == timers_.end()) return;
        // Moved out and erased before the call, because fn may call after(), which can reallocate
        // timers_ and invalidate the iterator.
        auto fn = std::move(best->fn);
        timers_.erase(best);
        if (fn) fn();
    }
}

bool AdOverlayHost::open(Request request) {
    if (overlayBusy()) {
        engine_.log().write("ADS: a full-screen ad is already on screen; the new one is not shown");
        return false;
    }
    pending_ = std::move(request);
    return true;
}

std::optional<AdOverlayKind> AdOverlayHost::overlayKind() const {
    if (up_) return up_->request.kind;
    if (pending_) return pending_->kind;
    return std::nullopt;
}

// Banners and full-screen ads share one rotation: with three creatives, the fourth request gets
// the first again.
const AdCreative& AdOverlayHost::nextCreative() {
    if (settings_.creatives.empty()) return fallbackCreative();
    return settings_.creatives[creative_++ % settings_.creatives.size()];
}

// Audio the game had paused itself stays paused after the ad. Calls must come in on/off pairs: a
// second "on" would record the ad's own pause as the game's.
void AdOverlayHost::suspendGame(bool on) {
    engine_.setSuspended(on);
    if (auto* audio = engine_.service<Audio>()) {
        if (on) {
            audioWasPaused_ = audio->paused();
            audio->setPaused(true);
        } else {
            audio->setPaused(audioWasPaused_);
        }
    }
}

void AdOverlayHost::openPending() {
    Request req = std::move(*pending_);
    pending_.reset();
    // finish just hides the overlay, so the previous one is destroyed here, when the next opens.
    if (GameObject* old = overlay_.get()) engine_.world().destroy(*old);
    GameObject& root = buildAdOverlay(engine_.world(), req.kind, nextCreative());
    overlay_ = &root;
    for (Transform* ch : root.transform().children()) {
        GameObject& o = ch->gameObject();
        if (auto* b = o.getComponent<Button>()) {
            if (o.name() == "Close") b->addClickListener([this] { pressClose(); });
            if (o.name() == "Skip") b->addClickListener([this] { pressSkip(); });
        }
    }
    Up up;
    up.duration = req.kind == AdOverlayKind::Interstitial ? settings_.interstitialSeconds : settings_.videoSeconds;
    switch (req.kind) {
        case AdOverlayKind::Interstitial:
            ++stats_.interstitialsShown;
            break;
        case AdOverlayKind::Video:
            ++stats_.videosShown;
            break;
        case AdOverlayKind::RewardedVideo:
            ++stats_.rewardedShown;
            break;
    }
    auto opened = req.onOpened;
    up.request = std::move(req);
    // Set before updateAdOverlay below, whose last two arguments read up_. The opened callback
    // comes last and finds the ad up and the game suspended.
    up_ = std::move(up);
    root.setActive(true);
    updateAdOverlay(root, up_->request.kind, 0, up_->duration, closeAvailable(), skipAvailable());
    suspendGame(true);
    if (opened) opened();
}

// An interstitial of 5 seconds can be closed from 1 second on, one of 0.5 seconds from 0.5. Videos
// must play to their end.
bool AdOverlayHost::closeAvailable() const {
    if (!up_ || up_->ending) return false;
    if (up_->request.kind == AdOverlayKind::Interstitial) return up_->elapsed >= std::min(kCloseDelay, up_->duration);
    return up_->elapsed >= up_->duration;
}

// With a skip time of 5 and a duration of 15, skip is offered from 5 until just before 15, where
// close takes over. A skip time at or past the duration means no skip at all.
bool AdOverlayHost::skipAvailable() const {
    if (!up_ || up_->ending || up_->request.kind == AdOverlayKind::Interstitial) return false;
    return up_->elapsed >= settings_.skipAfterSeconds && up_->elapsed < up_->duration;
}

void AdOverlayHost::pressClose() {
    if (closeAvailable()) up_->ending = ShowResult::Finished;
}

void AdOverlayHost::pressSkip() {
    if (skipAvailable()) up_->ending = ShowResult::Skipped;
}

void AdOverlayHost::tickOverlay(float dt) {
    Up& up = *up_;
    if (!up.ending) {
        up.elapsed += dt;
        // The back key works the control that is shown, as on a phone.
        if (auto* in = engine_.service<Input>(); in && in->backKeyDown()) {
            if (closeAvailable())
                pressClose();
            else if (skipAvailable())
                pressSkip();
        }
    }
    if (!up.ending && autoClose()) {
        const bool video = up.request.kind != AdOverlayKind::Interstitial;
        // A video set to be skipped ends at the skip time, or at its end if that comes first;
        // otherwise the ad runs its full duration and counts as finished.
        if (video && settings_.result == ShowResult::Skipped &&
            up.elapsed >= std::min(settings_.skipAfterSeconds, up.duration))
            up.ending = ShowResult::Skipped;
        else if (up.elapsed >= up.duration)
            up.ending = ShowResult::Finished;
    }
    // finish resets up_, which leaves the reference up dangling, so nothing may use it afterwards.
    if (up.ending) {
        finish(*up.ending);
        return;
    }
    if (GameObject* root = overlay_.get())
        updateAdOverlay(*root, up.request.kind, up.elapsed, up.duration, closeAvailable(), skipAvailable());
}

void AdOverlayHost::finish(ShowResult result) {
    if (GameObject* root = overlay_.get()) root->setActive(false);
    const AdOverlayKind kind = up_->request.kind;
    if (kind == AdOverlayKind::Interstitial)
        ++stats_.interstitialsClosed;
    else if (kind == AdOverlayKind::Video)
        ++stats_.videosClosed;
    else
        ++stats_.rewardedClosed;
    if (kind != AdOverlayKind::Interstitial) ++(result == ShowResult::Finished ? stats_.finished : stats_.skipped);
    // Taken out before up_.reset() destroys the request. Even with a delay of 0 it waits for the
    // next pollInput, since this frame's timers have already run; render has resumed the game by
    // then.
    auto closed = std::move(up_->request.onClosed);
    up_.reset();
    resumeAtRender_ = true;
    if (closed) after(0, [closed, result] { closed(result); });
}

// Any non-empty text other than the four names tested here previews a rewarded video.
void AdOverlayHost::startPreview() {
    previewDone_ = true;
    const std::string& p = settings_.preview;
    if (p == "banner" || p == "smart") {
        setBannerVisible(addBanner(p == "smart" ? BannerSize::Smart : BannerSize::Standard), true);
    } else if (!p.empty()) {
        Request r;
        r.kind = p == "interstitial" ? AdOverlayKind::Interstitial
                 : p == "video"      ? AdOverlayKind::Video
                                     : AdOverlayKind::RewardedVideo;
        open(std::move(r));
    }
}

// Timers run before the overlay step, so an ad requested by a callback can open in this same call.
// An ad opened here is first ticked in the next frame and starts at zero elapsed time.
void AdOverlayHost::pollInput() {
    if (!previewDone_) startPreview();
    now_ += engine_.time().unscaledDeltaTime();
    runDueTimers();
    if (up_)
        tickOverlay(engine_.time().unscaledDeltaTime());
    else if (pending_ && !resumeAtRender_)
        openPending();
}

// openPending is held back while the flag is set; otherwise this would resume the game underneath
// a newly opened ad.
void AdOverlayHost::render() {
    if (!resumeAtRender_) return;
    resumeAtRender_ = false;
    suspendGame(false);
}

// The index stays valid because banners are never removed from the list.
int AdOverlayHost::addBanner(BannerSize size) {
    banners_.push_back({size, false, {}});
    return static_cast<int>(banners_.size()) - 1;
}

// Showing a banner that is already visible is not counted again. Its object is built at the first
// show, so a banner that is never shown uses up no creative.
void AdOverlayHost::setBannerVisible(int banner, bool visible) {
    if (banner < 0 || banner >= static_cast<int>(banners_.size())) return;
    Banner& b = banners_[banner];
    if (visible && !b.visible) ++(b.size == BannerSize::Smart ? stats_.smartBannerShows : stats_.standardBannerShows);
    b.visible = visible;
    if (visible && !b.object) b.object = &buildAdBanner(engine_.world(), b.size, nextCreative());
    if (GameObject* o = b.object.get()) o->setActive(visible);
}

bool AdOverlayHost::bannerVisible(int banner) const {
    return banner >= 0 && banner < static_cast<int>(banners_.size()) && banners_[banner].visible;
}

GameObject* AdOverlayHost::bannerObject(int banner) const {
    return banner >= 0 && banner < static_cast<int>(banners_.size()) ? banners_[banner].object.get() : nullptr;
}

}  // namespace vt
