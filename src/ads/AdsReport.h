#pragma once
// The "ads" section of the run report (--report):
//   {"banners": {"standard": {"shown": 2, "visible": true}, "smart": {"shown": 0, "visible": false}},
//    "interstitials": {"shown": 1, "closed": 1}, "videos": {"shown": 0, "closed": 0},
//    "rewarded_videos": {"shown": 1, "closed": 1}, "results": {"finished": 1, "skipped": 0, "failed": 0},
//    "loads": {"requested": 5, "failed": 0}, "overlay": null,
//    "pending": {"showInterstitialOnLoad": false}, "rewards": {"lives": 1, "coins": 0},
//    "ready": {"interstitial": true, "rewarded_video": true, "video": false},
//    "manager": true}
// "shown" counts the times an ad came on screen; "overlay" is the full-screen ad up at report
// time ("interstitial", "video", "rewarded_video") or null; "results" counts how the video and
// rewarded ads of either network ended.
#include <nlohmann/json.hpp>

namespace vt {
class Engine;
}

namespace AdsReport {
void install(vt::Engine& engine);
nlohmann::json section(vt::Engine& engine);
}  // namespace AdsReport
