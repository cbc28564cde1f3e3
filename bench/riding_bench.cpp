// Whole-level riding speed: the test track simulated headless with the real physics while a
// scripted rider holds the throttle. The figure that matters is "x_realtime", simulated seconds
// per real second (budget: 500 on one core).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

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

// A lever measured, not shipped: the rider's joints at 4 solver iterations and the bike's at 10
// (jointSolverIterations in a copy of the project), against the project as it is, ride for ride
// in turns. "speedup" is the plain ride's fastest time over the lever's.
double timedRide(bench::HeadlessRig& rig, std::string& error) {
    if (!rig.load("testtrack")) {
        error = rig.error;
        return -1;
    }
    auto* input = dynamic_cast<vt::ScriptedInput*>(rig.engine->service<vt::Input>());
    if (input) input->keyDown(vt::Key::UpArrow, input->nextFrame());
    const auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < kRideFrames; ++f) rig.engine->frame(kFrame);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (input) input->keyUp(vt::Key::UpArrow, input->nextFrame());
    return s;
}

void ride_joint_iterations(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path content = fs::temp_directory_path() / ("vantrel-bench-content-" + std::to_string(::getpid()));
    fs::remove_all(content, ec);
    fs::copy(VANTREL_CONTENT_DIR, content, fs::copy_options::recursive, ec);
    nlohmann::json project;
    {
        std::ifstream in(content / "project.json");
        project = nlohmann::json::parse(in, nullptr, false);
    }
    if (ec || project.is_discarded()) {
        state.SkipWithError("cannot copy the content folder");
        return;
    }
    project["physics"]["jointSolverIterations"] = {{"Ragdoll", 4}, {"Motorcycle", 10}};
    std::ofstream(content / "project.json") << project.dump(2);
    {
        bench::HeadlessRig plain, lever(content.string());
        double plainBest = 1e9, leverBest = 1e9;
        std::string error;
        for (auto _ : state) {
            double a = timedRide(plain, error), b = timedRide(lever, error);
            if (a < 0 || b < 0) {
                state.SkipWithError(error.c_str());
                break;
            }
            plainBest = std::min(plainBest, a);
            leverBest = std::min(leverBest, b);
        }
        state.counters["plain_x_realtime"] = kRideFrames * kFrame / plainBest;
        state.counters["lever_x_realtime"] = kRideFrames * kFrame / leverBest;
        state.counters["speedup"] = plainBest / leverBest;
    }
    fs::remove_all(content, ec);
}
BENCHMARK(ride_joint_iterations)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
