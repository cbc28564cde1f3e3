// Practice rewinds (budget: any point of a 3-minute ride in 100 ms).
//   practice_rewind/S   a 3-minute practice ride on level 1 (the throttle pulsed, 12 frames of
//                       every 60: the bike climbs, rolls back and goes on; it neither finishes
//                       nor crashes in the 3 minutes), rewound to S seconds into the ride. The
//                       time is the whole rewind: the level reloaded and every frame up to there
//                       replayed. Counters: frames replayed per rewind, simulated seconds per wall
//                       second.
// A rewind costs one level load plus the simulation of every frame before the chosen one, so the
// figure grows with the point rewound to.
#include <benchmark/benchmark.h>

#include "HeadlessRig.h"
#include "frontend/MainMenu.h"
#include "gameplay/Practice.h"
#include "gameplay/PracticeRide.h"
#include "gameplay/RideKeeper.h"
#include "platform/input/ScriptedInput.h"

namespace {

constexpr int kRideFrames = 3 * 60 * 60;
constexpr float kFrame = 1.0f / 60;

void practice_rewind(benchmark::State& state) {
    Practice::on = true;
    MainMenu::CurrentLevel = 1;
    MainMenu::CurrentBike = 0;
    MainMenu::Currentlives = 3;
    bench::HeadlessRig rig;
    if (!rig.error.empty() || !rig.load("scene2")) {
        state.SkipWithError(rig.error.c_str());
        Practice::on = false;
        return;
    }
    auto* in = dynamic_cast<vt::ScriptedInput*>(rig.engine->service<vt::Input>());
    for (int f = 0; f < kRideFrames; f += 60) in->keyDown(vt::Key::UpArrow, f).keyUp(vt::Key::UpArrow, f + 12);
    for (int f = 0; f < kRideFrames; ++f) rig.engine->frame(kFrame);
    auto* practice = rig.engine->service<PracticeRide>();
    if (practice->framesRidden() != static_cast<std::size_t>(kRideFrames)) {
        state.SkipWithError("the ride did not last 3 minutes");
        Practice::on = false;
        return;
    }
    const std::size_t target = static_cast<std::size_t>(state.range(0)) * 60;
    for (auto _ : state) {
        if (!practice->rewindNow(target)) state.SkipWithError("the rewind failed");
    }
    state.counters["frames_replayed"] = static_cast<double>(target);
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(target) * kFrame * state.iterations(), benchmark::Counter::kIsRate);
    Practice::on = false;
}
BENCHMARK(practice_rewind)->Arg(10)->Arg(60)->Arg(120)->Arg(179)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
