/*
 * Records presents in ms since launch, with -1 for "not yet". sceneLoaded opens an entry and sets
 * pending_; the next presented call fills its first time, the one after that its second, and later
 * calls only move the last present time.
 */
#include "platform/render/StartupTimes.h"

#include "platform/render/LaunchClock.h"

namespace vt {

void StartupTimes::sceneLoaded(const std::string& name) {
    // Returning before pending_ is set keeps a dropped load from overwriting the first time of the
    // last kept scene.
    if (scenes_.size() >= kMaxScenes) return;
    scenes_.push_back({name, lastPresentMs_, -1, -1});
    pending_ = true;
}

void StartupTimes::presented(const std::string& name) {
    const double now = msSinceLaunch();
    if (firstMs_ < 0) firstMs_ = now;
    lastPresentMs_ = now;
    // This entry already has its first time, so the next present fills the second.
    if (scenes_.empty()) {
        // The start scene was loaded before the window drew anything.
        scenes_.push_back({name, -1, now, -1});
        return;
    }
    Scene& s = scenes_.back();
    if (pending_) {
        s.firstMs = now;
        pending_ = false;
    } else if (s.secondMs < 0) {
        s.secondMs = now;
    }
}

nlohmann::json StartupTimes::toJson() const {
    // Unknown times become null in the report.
    auto ms = [](double v) { return v < 0 ? nlohmann::json(nullptr) : nlohmann::json(v); };
    nlohmann::json list = nlohmann::json::array();
    for (const Scene& s : scenes_)
        list.push_back({{"name", s.name},
                        {"requested_ms", ms(s.requestedMs)},
                        {"first_frame_ms", ms(s.firstMs)},
                        {"second_frame_ms", ms(s.secondMs)}});
    nlohmann::json stages = nlohmann::json::array();
    for (const LaunchMark& m : launchMarks()) stages.push_back({{"stage", m.stage}, {"ms", ms(m.ms)}});
    return {{"first_frame_ms", ms(firstMs_)},
            {"launch_monotonic_ms", ms(launchMonotonicMs())},
            {"scenes", list},
            {"stages", stages}};
}

}  // namespace vt
