// Whole-level riding speed, headless with the real physics. The figure that matters is
// "x_realtime", simulated seconds per real second of the frame loop (budget: 1000 on one core).
//   ride_proof_headless/N  a shipped level ridden by its proof replay (content/replays/levels)
//   ride_level_headless    20 s of full throttle on the test track
// VANTREL_BENCH_CONTENT=DIR rides the proofs of another content folder (a copy from before a change).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "HeadlessRig.h"
#include "Runner.h"
#include "platform/input/ScriptedInput.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kRideFrames = 60 * 20;  // one 20 s ride per iteration

struct ProofRide {
    double loopSeconds = 0;       // wall time of the frame loop (the scene already loaded)
    double simulatedSeconds = 0;  // game time ridden
    bool finished = false;        // the proof still finishes the level
};

// One proof ride in a child process: the game keeps class-wide state (a checkpoint passed, the
// stars taken) that must not carry into the next ride. False when the child could not report.
bool rideProof(int level, ProofRide& out) {
    const char* other = std::getenv("VANTREL_BENCH_CONTENT");
    const std::string content = other && *other ? other : VANTREL_CONTENT_DIR;
    char name[32];
    std::snprintf(name, sizeof name, "/replays/levels/level%02d.replay", level);
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        ProofRide r;
        std::string tmpl = (std::filesystem::temp_directory_path() / "vantrel-bench-XXXXXX").string();
        if (mkdtemp(tmpl.data())) {
            app::Options o;
            o.headless = true;
            o.dataDir = tmpl;
            o.contentDir = content;
            o.replay = content + name;
            std::string error;
            {
                app::Runner runner(o);
                if (runner.init(error)) {
                    runner.engine().log().setEcho(false);
                    const auto t0 = std::chrono::steady_clock::now();
                    runner.run();
                    r.loopSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                    const nlohmann::json report = runner.report();
                    r.simulatedSeconds = report.value("simulated_seconds", 0.0);
                    const auto lv = report.value("level", nlohmann::json::object());
                    const auto riding = report.value("riding", nlohmann::json::object());
                    r.finished = lv.value("phase", std::string()) == "finished" && !riding.value("crashed", true);
                }
            }
            std::error_code ec;
            std::filesystem::remove_all(tmpl, ec);
        }
        const bool ok = write(fds[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    const bool got = read(fds[0], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ride_proof_headless(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    double simulated = 0, real = 0, best = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ProofRide r;
        if (!rideProof(level, r) || r.simulatedSeconds <= 0) {
            state.SkipWithError("the proof ride did not run");
            return;
        }
        if (!r.finished) {
            state.SkipWithError("the proof no longer finishes the level: re-record it (vantrel_solve)");
            return;
        }
        simulated += r.simulatedSeconds;
        real += r.loopSeconds;
        best = std::max(best, r.simulatedSeconds / r.loopSeconds);
        state.SetIterationTime(r.loopSeconds);
        state.ResumeTiming();
    }
    state.counters["x_realtime"] = real > 0 ? simulated / real : 0;
    state.counters["best_x_realtime"] = best;  // the fastest ride: the least disturbed by a loaded machine
    state.counters["ride_s"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK(ride_proof_headless)->Arg(13)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();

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

// The shipped lever: the rider's joints at 4 solver iterations and the bike's at 10
// (jointSolverIterations), against a copy of the project without it (every joint at the world's
// 20), ride for ride in turns. "speedup" is the copy's fastest time over the project's.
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
    project["physics"].erase("jointSolverIterations");
    std::ofstream(content / "project.json") << project.dump(2);
    {
        bench::HeadlessRig plain(content.string()), lever;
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
