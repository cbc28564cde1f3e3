#include "Runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "LevelChoice.h"
#include "Replay.h"
#include "WindowModule.h"
#include "backends.h"
#include "gameplay/BestRide.h"
#include "gameplay/RideKeeper.h"
#include "platform/render/LaunchClock.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/DurableFile.h"
#include "platform/store/SettingsStore.h"

namespace app {

namespace {

// True when `path` can be written; a file made only to find out is removed again.
bool canWrite(const std::string& path) {
    struct stat st {};
    bool existed = ::stat(path.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode)) return false;
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    std::fclose(f);
    if (!existed) ::unlink(path.c_str());
    return true;
}

// An output path that would block the run (opening a FIFO for writing waits for a reader) or
// cannot take a file; a device such as /dev/null is fine.
bool blocksOrIsNoFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 &&
           (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISDIR(st.st_mode));
}

}  // namespace

Runner::Runner(Options options) : options_(std::move(options)) {}
// The module load and a start-up worker that are still under way (an error ended init early)
// finish before anything they use goes away.
Runner::~Runner() {
    if (moduleLoader_.joinable()) moduleLoader_.join();
    if (preloading_) preloading_->finishPreload();
}

int resolveScene(vt::Engine& engine, const std::string& scene) {
    if (scene.empty()) return 0;
    bool digits = scene.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
        int i = -1;
        auto [p, ec] = std::from_chars(scene.data(), scene.data() + scene.size(), i);
        if (ec != std::errc() || p != scene.data() + scene.size()) return -1;  // beyond int: no such index
        return i < engine.scenes().sceneCount() ? i : -1;
    }
    return engine.scenes().indexOf(scene);
}

bool Runner::init(std::string& error) {
    // The window module (SDL, GL, OpenAL and the libraries they need) loads on a thread of its
    // own while this one makes the engine and reads the settings. A missing module is reported
    // where the window is made: windowModule() waits there for this load and hands back its result.
    if (!options_.headless) {
        vt::markLaunch("main");
        moduleLoader_ = std::thread([this] {
            std::string ignored;
            preloading_ = app::windowModule(ignored);
            vt::markLaunch("window module loaded");
        });
    }
    for (auto [what, path] : {std::pair{"log", &options_.logFile}, std::pair{"report", &options_.reportFile},
                              std::pair{"recording", &options_.record}, std::pair{"screenshot", &options_.screenshot}})
        if (blocksOrIsNoFile(*path)) {
            error = std::string("vantrel: cannot write the ") + what + " file '" + *path +
                    "' (a FIFO, socket or directory, not a file)";
            return false;
        }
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
    // Found now, not after the run (like --log).
    if (!options_.reportFile.empty() && !canWrite(options_.reportFile)) {
        error = "vantrel: cannot write the report file '" + options_.reportFile + "'";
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
    if (!options_.headless) vt::markLaunch("start scene loaded");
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
    int status = 0;
    std::string error;
    for (auto& fn : atExit)
        if (!fn(error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            status = 1;
        }
    // A best ride is written off the main thread; a headless run ends without destructors.
    if (auto* keeper = engine_->service<RideKeeper>()) keeper->flushWrites();
    // A normal exit makes every pending settings write durable; a save that fails loses the
    // player's progress of this run, so the run says so and fails.
    if (auto* store = engine_->service<vt::SettingsStore>(); store && !store->flush()) {
        std::fprintf(stderr, "vantrel: the settings could not be saved to '%s' (see the log)\n", store->path().c_str());
        status = 1;
    }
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
    return status;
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
    std::string text = report().dump(2) + "\n";
    std::FILE* out = std::fopen(options_.reportFile.c_str(), "wb");
    bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out) ok = std::fclose(out) == 0 && ok;  // a full disk shows here at the latest
    if (!ok) error = "vantrel: cannot write the report file '" + options_.reportFile + "' (disk full?)";
    return ok;
}

}  // namespace app
