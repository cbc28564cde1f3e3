#include "backends.h"

#include <cstdio>
#include <cstdlib>

#include "DataDirectory.h"
#include "Replay.h"
#include "WindowModule.h"
#include "ads/AdsReport.h"
#include "gameplay/LevelReport.h"
#include "gameplay/PracticeRide.h"
#include "gameplay/RideKeeper.h"
#include "platform/audio/Audio.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/LaunchClock.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/WindowOptions.h"
#include "platform/services/AdOverlayHost.h"
#include "platform/services/AppServices.h"
#include "platform/services/HouseAdNetwork.h"
#include "platform/services/HouseVideoNetwork.h"
#include "platform/store/DurableFile.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "riding/RidingReport.h"

namespace app {

std::string dataDirectory(const Options& options) {
    if (!options.dataDir.empty()) return options.dataDir;
    std::string why;
    return userDataDirectory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), why);
}

bool installCommonServices(vt::Engine& engine, const Options& options, std::string& error) {
    engine.provide<vt::PhysicsWorld>(std::make_shared<vt::PhysicsWorld>(engine));
    // The report's "riding" section (distance, top speed, flips, crash state).
    RidingReport::install(engine);
    // The report's "level" section (phase, clock, stars, coins, panel, lives, settings written).
    LevelReport::install(engine);
    // Best rides, split times and the ghost (the report's "ride" section).
    RideKeeper::install(engine);
    std::string dir = dataDirectory(options);
    if (dir.empty()) {
        error = "vantrel: no data directory for the settings store (use --data-dir DIR)";
        return false;
    }
    std::string storeError;
    // One running game per data directory: a second one would write the same files. Taking the
    // lock also checks that the directory is writable.
    std::shared_ptr<vt::durable::DirectoryLock> lock = vt::durable::DirectoryLock::acquire(dir, &storeError);
    if (!lock) {
        error = "vantrel: settings store: " + storeError;
        return false;
    }
    engine.provide<vt::durable::DirectoryLock>(lock);
    auto store = vt::SettingsStore::open(*lock, engine.log(), &storeError);
    if (!store) {
        error = "vantrel: settings store: " + storeError;
        return false;
    }
    engine.provide<vt::SettingsStore>(std::make_shared<vt::SettingsStore>(std::move(*store)));
    // Headless: links and shares are logged and listed in the report; the window swaps in SDL's.
    auto services = std::make_shared<vt::AppServices>();
    services->setReachable(!options.offline);
    engine.provide<vt::AppServices>(services);
    engine.addReportSection("services", [&engine] {
        const auto* s = engine.service<vt::AppServices>();
        return s ? s->report() : nlohmann::json::object();
    });
    return true;
}

bool installAdNetworks(vt::Engine& engine, const Options& options, std::string& error) {
    vt::AdSettings settings;
    std::string err = settings.loadFile(engine.contentPath("ads.json"));
    if (err.empty() && !options.ads.empty()) err = settings.applyList(options.ads);
    if (!err.empty()) {
        error = "vantrel: " + err;
        return false;
    }
    auto& host =
        engine.provide<vt::AdOverlayHost>(std::make_shared<vt::AdOverlayHost>(engine, settings, options.headless));
    engine.provide<vt::AdNetwork>(std::make_shared<vt::HouseAdNetwork>(host));
    engine.provide<vt::VideoAdNetwork>(std::make_shared<vt::HouseVideoNetwork>(host));
    AdsReport::install(engine);
    return true;
}

bool installHeadlessBackends(vt::Engine& engine, const Options& options, std::string& error) {
    if (!installCommonServices(engine, options, error)) return false;
    // input (scripted), then the UI, which routes this frame's touches after the input took them:
    // A replay answers each frame with the recorded input (Replay.h).
    auto input = options.replay.empty() ? std::make_shared<vt::ScriptedInput>() : makeReplayInput(options, error);
    if (!input) return false;
    if (!options.script.empty() && !input->loadScriptFile(options.script, error)) {
        error = "vantrel: " + error;
        return false;
    }
    engine.provide<vt::Input>(input);
    auto ui = std::make_shared<vt::UiSystem>(engine);
    engine.provide<vt::UiSystem>(ui);
    // the ad networks, which read the back key and take their buttons' clicks after both:
    if (!installAdNetworks(engine, options, error)) return false;
    // renderer (null):
    if (!options.screenshot.empty()) {
        error = "vantrel: --screenshot needs the window (headless runs draw nothing)";
        return false;
    }
    engine.provide<vt::Renderer>(std::make_shared<vt::NullRenderer>(engine)).addUiSource(*ui);
    engine.provide<vt::Audio>(vt::Audio::createSilent(engine));
    // Practice rewinds and watched rides; after the input, whose frame it reads in phase 1.
    PracticeRide::install(engine);
    return true;
}

bool installWindowBackends(vt::Engine& engine, const Options& options, std::string& error) {
    // The settings first: the window module (SDL, GL and OpenAL, in a module of their own) may
    // still be loading on the runner's start-up thread meanwhile; windowModule() waits for it.
    if (!installCommonServices(engine, options, error)) return false;
    vt::markLaunch("settings read");
    std::string moduleError;
    const vt::WindowModule* window = windowModule(moduleError);
    if (!window) {
        error = "vantrel: no window: " + moduleError;
        return false;
    }
    // input (SDL), then the UI (the renderer draws it as a vt::UiDrawSource):
    if (options.replay.empty()) {
        window->installInput(engine, true);
    } else {
        // Replaying: SDL still takes the window's events (quit, focus, resizes) and is reachable as
        // service<vt::SdlInput>(), but the game reads the recorded frames.
        window->installInput(engine, false);
        auto replay = makeReplayInput(options, error);
        if (!replay) return false;
        engine.provide<vt::Input>(replay);
    }
    // The GL driver's libraries and the font atlases on the module's worker, from now until the
    // window is made. Not earlier: a library load holds the dynamic loader's lock for its whole
    // 30 ms, and SDL's events just loaded one of their own (D-Bus), which would have waited.
    window->startPreload();
    vt::markLaunch("input ready");
    auto ui = std::make_shared<vt::UiSystem>(engine);
    engine.provide<vt::UiSystem>(ui);
    // the ad networks, which read the back key and take their buttons' clicks after both:
    if (!installAdNetworks(engine, options, error)) return false;
    // renderer (GL window):
    vt::WindowOptions windowOptions;
    windowOptions.vsync = options.vsync;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.fullscreen = options.fullscreen;
    if (!options.screenshot.empty()) {
        if (options.frames == 0) {
            error = "vantrel: --screenshot needs at least one frame (--frames N)";
            return false;
        }
        // Find an unwritable path now, not after the run.
        if (std::FILE* f = std::fopen(options.screenshot.c_str(), "ab")) {
            std::fclose(f);
        } else {
            error = "vantrel: cannot write the screenshot file '" + options.screenshot + "'";
            return false;
        }
        windowOptions.screenshotPath = options.screenshot;
        windowOptions.screenshotFrame = options.frames;
    }
    std::string windowError;
    auto renderer = window->createRenderer(engine, windowOptions, windowError);
    if (!renderer) {
        error = "vantrel: no window: " + windowError;
        return false;
    }
    // Links, clipboard and screen saver through SDL, now that its video is up.
    auto services = window->createAppServices();
    services->setReachable(!options.offline);
    engine.provide<vt::AppServices>(services);
    engine.provide<vt::Renderer>(renderer).addUiSource(*ui);
    // F2 shows the colliders.
    if (auto* physics = engine.service<vt::PhysicsWorld>())
        renderer->addDebugLineSource([physics](std::vector<vt::DebugLineSegment>& out) {
            physics->forEachDebugLine([&out](const vt::DebugLine& l) { out.push_back({l.from, l.to, l.color}); });
        });
    engine.provide<vt::Audio>(window->createAudio(engine));
    PracticeRide::install(engine);
    return true;
}

}  // namespace app
