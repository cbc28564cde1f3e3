// What idle scenery costs a ride: the test track ridden at full throttle with N untouched static
// boxes, or N props resting on a shelf off the track, against the same ride without them.
// The two rides take turns in one process (the machine is shared and noisy) and the fastest of
// each is kept. "ratio" is the loaded ride's time over the bare one's (budgets: 1.1 for 8,000
// static boxes, 1.2 for 800 resting props); "same_ride" is 1 when the bike ended both rides at
// the same place to the bit.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "BenchDir.h"
#include "HeadlessRig.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kRideFrames = 60 * 20;
constexpr int kSettleFrames = 150;
constexpr float kAside = -30;  // z of the scenery: well off the riding plane

enum class Idle { StaticBoxes, RestingProps };

void addStaticBoxes(vt::World& w, int count) {
    for (int i = 0; i < count; ++i) {
        vt::GameObject& o = w.createObject("Idle" + std::to_string(i));
        o.transform().setPosition(
            {-100.0f + 2.0f * static_cast<float>(i / 20), 2.0f * static_cast<float>(i % 20), kAside});
        o.addComponent<vt::BoxCollider>().size = {1, 1, 1};
    }
}

void addRestingProps(vt::World& w, int count, int layer) {
    vt::GameObject& shelf = w.createObject("Shelf");
    shelf.transform().setPosition({300, -50, kAside});
    shelf.addComponent<vt::BoxCollider>().size = {2000, 1, 4};
    for (int i = 0; i < count; ++i) {
        vt::GameObject& o = w.createObject("Prop" + std::to_string(i));
        o.setLayer(layer);
        o.transform().setPosition({-100.0f + static_cast<float>(i), -50 + 0.5f + 0.25f, kAside});
        o.addComponent<vt::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
        o.addComponent<vt::Rigidbody>().mass = 2;
    }
}

struct Ride {
    double seconds = 0;
    vt::Vec3 bikeEnd;
    int asleep = 0;  // props asleep at the end
};

bool ride(bench::HeadlessRig& rig, Idle kind, int count, Ride& out) {
    if (!rig.load("testtrack")) return false;
    vt::Engine& e = *rig.engine;
    if (count > 0) {
        if (kind == Idle::StaticBoxes)
            addStaticBoxes(e.world(), count);
        else
            addRestingProps(e.world(), count, e.layers().index("Props"));
    }
    // The scenery is built into the physics world at its first step and Bullet's broadphase
    // settles it into its tree over the next two seconds: that is loading, not riding.
    for (int f = 0; f < kSettleFrames; ++f) e.frame(kFrame);
    auto* input = dynamic_cast<vt::ScriptedInput*>(e.service<vt::Input>());
    if (input) input->keyDown(vt::Key::UpArrow, input->nextFrame());
    const auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < kRideFrames; ++f) e.frame(kFrame);
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (input) input->keyUp(vt::Key::UpArrow, input->nextFrame());
    out.asleep = 0;
    for (vt::Rigidbody* rb : e.world().findObjectsOfType<vt::Rigidbody>())
        if (rb->gameObject().name().rfind("Prop", 0) == 0 && rb->isSleeping()) ++out.asleep;
    const int bikeLayer = e.layers().index("Motorcycle");
    for (vt::Rigidbody* rb : e.world().findObjectsOfType<vt::Rigidbody>())
        if (rb->gameObject().layer() == bikeLayer) {
            out.bikeEnd = rb->position();
            break;
        }
    return true;
}

// The project with resting bodies allowed to sleep (it ships with sleeping off, see README).
std::string sleepingContent() {
    namespace fs = std::filesystem;
    // A copy of the whole content folder: removed when the benchmark program ends.
    static const bench::BenchDir copy("bench-sleep");
    static const std::string dir = [] {
        if (copy.path().empty()) return std::string();
        fs::path t = fs::path(copy.path()) / "content";
        std::error_code ec;
        fs::copy(VANTREL_CONTENT_DIR, t, fs::copy_options::recursive, ec);
        std::ifstream in(t / "project.json");
        nlohmann::json project = nlohmann::json::parse(in, nullptr, false);
        if (ec || project.is_discarded()) return std::string();
        project["physics"]["sleeping"] = true;
        std::ofstream(t / "project.json") << project.dump(2);
        return t.string();
    }();
    return dir;
}

void run(benchmark::State& state, Idle kind) {
    bench::HeadlessRig rig(kind == Idle::RestingProps ? sleepingContent() : std::string());
    if (!rig.error.empty()) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    const int count = static_cast<int>(state.range(0));
    double bare = 1e9, loaded = 1e9;
    bool same = true;
    int asleep = 0;
    for (auto _ : state) {
        Ride a, b;
        if (!ride(rig, kind, 0, a) || !ride(rig, kind, count, b)) {
            state.SkipWithError(rig.error.c_str());
            return;
        }
        asleep = b.asleep;
        bare = std::min(bare, a.seconds);
        loaded = std::min(loaded, b.seconds);
        same = same && a.bikeEnd.x == b.bikeEnd.x && a.bikeEnd.y == b.bikeEnd.y && a.bikeEnd.z == b.bikeEnd.z;
    }
    state.counters["ratio"] = loaded / bare;
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["loaded_ms"] = loaded * 1e3;
    state.counters["same_ride"] = same ? 1 : 0;
    if (kind == Idle::RestingProps) state.counters["asleep"] = asleep;
}

void ride_with_static_boxes(benchmark::State& state) { run(state, Idle::StaticBoxes); }
void ride_with_resting_props(benchmark::State& state) { run(state, Idle::RestingProps); }

BENCHMARK(ride_with_static_boxes)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ride_with_resting_props)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

}  // namespace
