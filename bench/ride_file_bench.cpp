// Best ride files of a 3-minute ride (10,800 frames of a 29-part rig, as the bikes have):
//   best_ride_encode_3min        packing and compressing, no disk ("bytes": the file's size)
//   best_ride_write_3min         the whole write: encode, temp file, fsync, rename (on the keeper's
//                                own thread in the game)
//   best_ride_read_3min          reading it back (at the start of each attempt)
//   best_ride_handoff_3min       what the finishing frame itself pays: the copy of the ride handed
//                                to the writer thread, and starting it
//   best_ride_text_kind_*_3min   the first, plain text kind for comparison (its writer as it was)
// The poses follow a bike's path with seeded jitter, so they pack about as real ones do (a real
// 35 s ride of level 10: 94 KB).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "BenchDir.h"
#include "gameplay/BestRide.h"
#include "platform/store/DurableFile.h"

namespace {

constexpr int kFrames = 3 * 60 * 60;
constexpr int kParts = 29;

using bench::BenchDir;

const BestRide& threeMinutes() {
    static const BestRide ride = [] {
        BestRide r;
        r.level = 9;
        r.bike = 2;
        r.time = kFrames / 60.0;
        r.splits = {40.5, 95.25, 150.125};
        std::uint32_t seed = 12345;
        auto jitter = [&] {
            seed = seed * 1664525u + 1013904223u;
            return (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 2e-3f;
        };
        for (int i = 0; i < kFrames; ++i) {
            RideFrame f;
            f.dt = 1.0f / 60;
            if (i > 30) f.input.held.set(static_cast<std::size_t>(vt::Key::UpArrow));
            if (i % 400 < 40) f.input.held.set(static_cast<std::size_t>(vt::Key::LeftArrow));
            const float t = static_cast<float>(i) / 60;
            const vt::Vec3 body{12.0f * t + 0.5f * std::sin(t), 1.0f + 3.0f * std::abs(std::sin(t * 0.4f)), 0};
            const vt::Quat lean = vt::Quat::angleAxis(30.0f * std::sin(t * 0.9f) + jitter() * 500, {0, 0, 1});
            for (int p = 0; p < kParts; ++p) {
                const vt::Vec3 offset{0.08f * static_cast<float>(p) - 1.1f, 0.04f * static_cast<float>(p % 5),
                                      0.15f * static_cast<float>(p % 3) - 0.15f};
                vt::Quat rot = lean;
                if (p < 2) rot = lean * vt::Quat::angleAxis(t * 1100.0f, {0, 0, 1});  // the wheels
                vt::Vec3 pos = body + lean * offset;
                if (p >= 17) pos = pos + vt::Vec3{jitter(), jitter(), jitter()};  // the rider's loose limbs
                f.pose.push_back({pos, rot});
            }
            r.frames.push_back(std::move(f));
        }
        return r;
    }();
    return ride;
}

// The first kind's writer, as it was: every pose as text on every frame line.
std::string textKind(const BestRide& ride) {
    using Json = nlohmann::json;
    Json h = {{"replay", "vantrel"}, {"version", 1},      {"scene", "scene2"}, {"seed", ride.seed},
              {"level", ride.level}, {"bike", ride.bike}, {"time", ride.time}, {"splits", ride.splits}};
    std::string text = h.dump() + "\n";
    for (const RideFrame& f : ride.frames) {
        Json pose = Json::array();
        for (const RidePose& p : f.pose)
            pose.push_back(
                {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w});
        text += Json{{"dt", f.dt}, {"input", f.input.toJson()}, {"pose", std::move(pose)}}.dump() + "\n";
    }
    return text;
}

void best_ride_encode_3min(benchmark::State& state) {
    const BestRide& ride = threeMinutes();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string error;
        std::string out = bestride::encode(ride, error);
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(best_ride_encode_3min)->Unit(benchmark::kMillisecond);

void best_ride_write_3min(benchmark::State& state) {
    BenchDir dir("ride-bench");
    const BestRide& ride = threeMinutes();
    const std::string file = bestride::path(dir.path(), ride.level);
    for (auto _ : state) {
        std::string error;
        if (!bestride::write(file, ride, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(best_ride_write_3min)->Unit(benchmark::kMillisecond)->UseRealTime();

void best_ride_read_3min(benchmark::State& state) {
    BenchDir dir("ride-bench");
    const BestRide& ride = threeMinutes();
    const std::string file = bestride::path(dir.path(), ride.level);
    std::string error;
    if (!bestride::write(file, ride, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        auto back = bestride::read(file, error);
        if (!back) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(best_ride_read_3min)->Unit(benchmark::kMillisecond);

// What the finishing frame pays to hand the ride to its writer: the recording is shared, not
// copied (RideKeeper::finish).
void best_ride_handoff_3min(benchmark::State& state) {
    const auto ride = std::make_shared<const BestRide>(threeMinutes());
    for (auto _ : state) {
        auto job = std::async(std::launch::async, [shared = ride] { return shared->frames.size(); });
        state.PauseTiming();
        benchmark::DoNotOptimize(job.get());
        state.ResumeTiming();
    }
}
BENCHMARK(best_ride_handoff_3min)->Unit(benchmark::kMillisecond);

void best_ride_text_kind_write_3min(benchmark::State& state) {
    BenchDir dir("ride-bench");
    const BestRide& ride = threeMinutes();
    const std::string file = bestride::path(dir.path(), ride.level);
    std::filesystem::create_directories(dir.path() + "/rides");
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = textKind(ride);
        bytes = text.size();
        std::string error;
        if (!vt::durable::replaceFile(file, text, "", &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(best_ride_text_kind_write_3min)->Unit(benchmark::kMillisecond)->UseRealTime();

void best_ride_text_kind_read_3min(benchmark::State& state) {
    BenchDir dir("ride-bench");
    const std::string text = textKind(threeMinutes());
    for (auto _ : state) {
        std::string error;
        auto back = bestride::parse(text, "text.replay", error);
        if (!back) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(best_ride_text_kind_read_3min)->Unit(benchmark::kMillisecond);

}  // namespace
