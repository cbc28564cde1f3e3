// Whole-level riding speed: the test track simulated headless with the real physics while a
// scripted rider holds the throttle. The figure that matters is "x_realtime", simulated seconds
// per real second (budget: 500 on one core).
#include <benchmark/benchmark.h>

#include <chrono>

#include "HeadlessRig.h"
#include "platform/input/ScriptedInput.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kRideFrames = 60 * 20;  // one 20 s ride per iteration

void ride_level_headless(benchmark::State& state) {
    bench::HeadlessRig rig;
    if (!rig.error.empty()) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    double simulated = 0, real = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!rig.load("testtrack")) {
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
