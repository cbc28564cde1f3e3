// Practice rewinds (budget: any point of a 3-minute ride in 100 ms).
//   practice_rewind/S   a 3-minute practice ride on level 1 (the throttle pulsed, 12 frames of
//                       every 60: the bike climbs, rolls back and goes on; it neither finishes
//                       nor crashes in the 3 minutes), rewound to S seconds into the ride. The
//                       time is the whole rewind: the level reloaded and every frame up to there
//                       replayed. Counters: frames replayed per rewind, simulated seconds per wall
//                       second.
//   practice_rewind_drawn/S  the same ride, rewound as the player does it (the REWIND button
//                       clicked once at S + 3 s, so to S s; 177: the click at the end of the ride): the replay spread
//                       over drawn frames (PracticeRide::kReplayPerFrame each). The time is the whole rewind; counters:
//                       drawn frames it took, the longest of them in ms (what the window shows as its slowest frame
//                       meanwhile).
// A rewind costs one level load plus the simulation of every frame before the chosen one, so the
// figure grows with the point rewound to.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "HeadlessRig.h"
#include "frontend/MainMenu.h"
#include "gameplay/Practice.h"
#include "gameplay/PracticeRide.h"
#include "gameplay/RideKeeper.h"
#include "platform/input/ScriptedInput.h"

namespace {

constexpr int kRideFrames = 3 * 60 * 60;
constexpr float kFrame = 1.0f / 60;

// The 3-minute practice ride on level 1; null (the benchmark skipped) when it does not last.
PracticeRide* rideThreeMinutes(benchmark::State& state, bench::HeadlessRig& rig) {
    if (!rig.error.empty() || !rig.load("scene2")) {
        state.SkipWithError(rig.error.c_str());
        return nullptr;
    }
    auto* in = dynamic_cast<vt::ScriptedInput*>(rig.engine->service<vt::Input>());
    for (int f = 0; f < kRideFrames; f += 60) in->keyDown(vt::Key::UpArrow, f).keyUp(vt::Key::UpArrow, f + 12);
    for (int f = 0; f < kRideFrames; ++f) rig.engine->frame(kFrame);
    auto* practice = rig.engine->service<PracticeRide>();
    if (practice->framesRidden() != static_cast<std::size_t>(kRideFrames)) {
        state.SkipWithError("the ride did not last 3 minutes");
        return nullptr;
    }
    return practice;
}

void practiceLevel() {
    Practice::on = true;
    MainMenu::CurrentLevel = 1;
    MainMenu::CurrentBike = 0;
    MainMenu::Currentlives = 3;
}

void practice_rewind(benchmark::State& state) {
    practiceLevel();
    bench::HeadlessRig rig;
    PracticeRide* practice = rideThreeMinutes(state, rig);
    if (!practice) {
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

void practice_rewind_drawn(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    practiceLevel();
    bench::HeadlessRig rig;
    PracticeRide* practice = rideThreeMinutes(state, rig);
    if (!practice) {
        Practice::on = false;
        return;
    }
    const std::size_t point = static_cast<std::size_t>(state.range(0)) * 60 + 180;
    double longest = 0;
    long long drawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The ride at S + 3 s (back there at once, or ridden on to it from S, where the last rewind
        // left it), then one click of the button.
        if (practice->framesRidden() > point) practice->rewindNow(point);
        while (practice->framesRidden() < point) rig.engine->frame(kFrame);
        practice->tapRewind();
        rig.engine->frame(kFrame);  // the scrub begins
        rig.engine->frame(kFrame);  // let go: the rewind starts with the next frame
        state.ResumeTiming();
        long long frames = 0;
        do {
            const auto t0 = clock::now();
            rig.engine->frame(kFrame);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(clock::now() - t0).count());
            ++frames;
        } while (practice->rewinding() && frames < 10000);
        drawn = frames;
    }
    if (practice->framesRidden() != point - 180 + 1) state.SkipWithError("the rewind did not go to the point");
    state.counters["drawn_frames"] = static_cast<double>(drawn);
    state.counters["longest_frame_ms"] = longest;
    Practice::on = false;
}
BENCHMARK(practice_rewind_drawn)->Arg(60)->Arg(177)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
