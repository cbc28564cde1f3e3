// Whole-level riding speed: the test track simulated headless with the real physics while a
// scripted rider holds the throttle. The figure that matters is "x_realtime", simulated seconds
// per real second (budget: 500 on one core).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Options.h"
#include "backends.h"
#include "platform/input/ScriptedInput.h"
#include "platform/loop/Engine.h"
#include "platform/scene/SceneManager.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kRideFrames = 60 * 20;  // one 20 s ride per iteration

struct Rig {
    std::string dataDir;
    std::unique_ptr<vt::Engine> engine;
    std::string error;

    Rig() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vantrel-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            error = "no temporary directory";
            return;
        }
        dataDir = tmpl;
        app::Options options;
        options.headless = true;
        options.dataDir = dataDir;
        engine = std::make_unique<vt::Engine>(vt::EngineConfig{});
        if (!app::installHeadlessBackends(*engine, options, error)) return;
        engine->log().setEcho(false);
    }
    ~Rig() {
        engine.reset();
        std::error_code ec;
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
    }
    bool loadTrack() {
        int index = engine->scenes().indexOf("testtrack");
        if (index < 0) {
            error = "no scene 'testtrack' in the build list";
            return false;
        }
        return engine->scenes().loadNow(index, &error);
    }
};

void ride_level_headless(benchmark::State& state) {
    Rig rig;
    if (!rig.error.empty()) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    double simulated = 0, real = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!rig.loadTrack()) {
            state.SkipWithError(rig.error.c_str());
            return;
        }
        auto* input = dynamic_cast<vt::ScriptedInput*>(rig.engine->service<vt::Input>());
        if (input) input->keyDown(vt::Key::UpArrow, input->nextFrame());
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < kRideFrames; ++f) rig.engine->frame(kFrame);
        real += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        simulated += kRideFrames * static_cast<double>(kFrame);
        if (input) input->keyUp(vt::Key::UpArrow, input->nextFrame());
    }
    state.counters["x_realtime"] = real > 0 ? simulated / real : 0;
}
BENCHMARK(ride_level_headless)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
