/*
 * Builds a JSON snapshot of the ads from three sources: the manager's ad objects and grant
 * counters, the overlay host's statistics and the video network's readiness. install() registers
 * section() with the engine as a callback. Any of the sources may be missing, and its values then
 * fall back to false, null or defaults.
 */
#include "ads/AdsReport.h"

#include "ads/AdsManager.h"
#include "platform/loop/Engine.h"
#include "platform/services/AdOverlayHost.h"

namespace AdsReport {

nlohmann::json section(vt::Engine& engine) {
    nlohmann::json j = nlohmann::json::object();
    // Reads the pointer directly, because Instance() would search the world and mark a found
    // manager as persistent, and a report should not change the game.
    AdsManager* m = AdsManager::_instance.get();
    j["manager"] = m != nullptr;
    auto banner = [](int shown, const std::shared_ptr<vt::BannerView>& view) {
        return nlohmann::json{{"shown", shown}, {"visible", view && view->isShowing()}};
    };
    vt::AdStats s;
    // Stays JSON null when there is no host or no ad is up.
    nlohmann::json overlay = nullptr;
    if (auto* host = engine.service<vt::AdOverlayHost>()) {
        s = host->stats();
        if (auto k = host->overlayKind()) overlay = vt::adOverlayKindName(*k);
    }
    j["banners"] = {{"standard", banner(s.standardBannerShows, m ? m->bannerView : nullptr)},
                    {"smart", banner(s.smartBannerShows, m ? m->bannerView2 : nullptr)}};
    j["interstitials"] = {{"shown", s.interstitialsShown}, {"closed", s.interstitialsClosed}};
    j["videos"] = {{"shown", s.videosShown}, {"closed", s.videosClosed}};
    j["rewarded_videos"] = {{"shown", s.rewardedShown}, {"closed", s.rewardedClosed}};
    j["results"] = {{"finished", s.finished}, {"skipped", s.skipped}, {"failed", s.failed}};
    j["loads"] = {{"requested", s.loadsRequested}, {"failed", s.loadsFailed}};
    j["overlay"] = overlay;
    j["pending"] = {{"showInterstitialOnLoad", m && m->showInterstitialOnLoad}};
    auto* video = engine.service<vt::VideoAdNetwork>();
    j["ready"] = {{"interstitial", m && m->interstitial && m->interstitial->isLoaded()},
                  {"rewarded_video", m && m->rewardBasedVideo && m->rewardBasedVideo->isLoaded()},
                  {"video", video && video->isReady()}};
    j["rewards"] = {{"lives", AdsManager::livesGranted}, {"coins", AdsManager::coinsGranted}};
    return j;
}

void install(vt::Engine& engine) {
    // The callback keeps this pointer, so it must not run after the engine is gone.
    vt::Engine* e = &engine;
    engine.addReportSection("ads", [e] { return section(*e); });
}

}  // namespace AdsReport
