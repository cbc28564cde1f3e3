#include "Runner.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include "LevelChoice.h"
#include "Replay.h"
#include "backends.h"
#include "gameplay/BestRide.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/DurableFile.h"
#include "platform/store/SettingsStore.h"

namespace app {

Runner::Runner(Options options) : options_(std::move(options)) {}
Runner::~Runner() = default;

int resolveScene(vt::Engine& engine, const std::string& scene) {
    if (scene.empty()) return 0;
    bool digits = scene.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
        int i = std::stoi(scene);
        return i < engine.scenes().sceneCount() ? i : -1;
    }
    return engine.scenes().indexOf(scene);
}

bool Runner::init(std::string& error) {
    if (options_.watch > 0) {
        // A kept best ride is an ordinary replay.
        std::string file = bestride::path(dataDirectory(options_), options_.watch);
        if (!vt::durable::exists(file)) {
            error = "vantrel: no best ride of level " + std::to_string(options_.watch) + " is kept ('" + file + "')";
            return false;
        }
        options_.replay = file;
    }
    if (!applyReplayOptions(options_, error)) return false;
    vt::EngineConfig cfg;
    cfg.contentDir = options_.contentDir;
    cfg.seed = options_.seed;
    engine_ = std::make_unique<vt::Engine>(cfg);
    if (!options_.logFile.empty() && !engine_->log().openFile(options_.logFile)) {
        error = "vantrel: cannot write the log file '" + options_.logFile + "'";
        return false;
    }
    if (!options_.headless) engine_->log().setEcho(true);
    if (!engine_->projectError().empty()) {
        error = "vantrel: " + engine_->projectError();
        return false;
    }
    bool ok = options_.headless ? installHeadlessBackends(*engine_, options_, error)
                                : installWindowBackends(*engine_, options_, error);
    if (!ok) return false;
    if (!applyLevelChoice(options_, *engine_, options_.scene, error)) return false;
    int index = resolveScene(*engine_, options_.scene);
    if (index < 0) {
        error = "vantrel: no scene '" + options_.scene + "' in the build list";
        return false;
    }
    std::string err;
    if (!engine_->scenes().loadNow(index, &err)) {
        error = "vantrel: " + err;
        return false;
    }
    return attachReplay(*this, error);
}

void Runner::step() {
    float dt;
    if (options_.headless) {
        dt = static_cast<float>(1.0 / options_.fps);
    } else {
        using clock = std::chrono::steady_clock;
        double now = std::chrono::duration<double>(clock::now().time_since_epoch()).count();
        dt = lastTicks_ == 0 ? 1.0f / 60.0f : static_cast<float>(now - lastTicks_);
        lastTicks_ = now;
    }
    if (frameTime) dt = frameTime(dt);
    engine_->frame(dt);
    if (afterFrame) afterFrame(*this);
}

int Runner::run() {
    while (!engine_->quitRequested()) {
        if (options_.frames >= 0 && engine_->frames() >= options_.frames) break;
        step();
        if (stop_ && stop_(*engine_)) break;
    }
    // A normal exit makes every pending settings write durable.
    if (auto* store = engine_->service<vt::SettingsStore>()) store->save();
    std::string error;
    if (!writeReport(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // A screenshot asked for and not taken is a failed run, not a quiet success.
    if (!options_.screenshot.empty()) {
        std::error_code ec;
        auto size = std::filesystem::file_size(options_.screenshot, ec);
        if (ec || size == 0) {
            std::fprintf(stderr, "vantrel: no screenshot was written to '%s' (see the log)\n",
                         options_.screenshot.c_str());
            return 1;
        }
    }
    return 0;
}

nlohmann::json Runner::report() const {
    nlohmann::json r = engine_->report();
    r["frames"] = engine_->frames();
    r["simulated_seconds"] = engine_->time().unscaledTime();
    r["scene"] = {{"name", engine_->scenes().currentName()}, {"index", engine_->scenes().currentIndex()}};
    r["log_lines"] = engine_->log().lines();
    return r;
}

bool Runner::writeReport(std::string& error) const {
    if (options_.reportFile.empty()) return true;
    std::ofstream out(options_.reportFile);
    if (!out) {
        error = "vantrel: cannot write the report file '" + options_.reportFile + "'";
        return false;
    }
    out << report().dump(2) << "\n";
    return static_cast<bool>(out);
}

}  // namespace app
