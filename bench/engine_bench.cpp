// Engine overhead: one headless frame of a scene with many objects and behaviours.
#include <benchmark/benchmark.h>

#include "platform/core/World.h"
#include "platform/loop/Engine.h"

namespace {

// Light work for both callbacks: a transform write each frame and a bare addition each fixed step.
class Spinner : public vt::Behaviour {
public:
    float angle = 0;

protected:
    void update() override {
        angle += 90.0f * engine().time().deltaTime();
        transform().setLocalEulerAngles({0, 0, angle});
    }
    void fixedUpdate() override { angle += 0.001f; }
};

void frame_5000_objects(benchmark::State& state) {
    vt::EngineConfig cfg;
    vt::Engine engine(cfg);
    vt::World& w = engine.world();
    // 100 roots of 49 children each (4,900 + 100 objects), one behaviour on every tenth object.
    int made = 0;
    for (int r = 0; r < 100; ++r) {
        vt::GameObject& root = w.createObject("root" + std::to_string(r));
        // The count runs on across roots and children. Each root takes 50 numbers, so root r has
        // number 50r and always gets a Spinner, as do its children 9, 19, 29 and 39: 5 per root,
        // 500 in all.
        if (made++ % 10 == 0) root.addComponent<Spinner>();
        for (int c = 0; c < 49; ++c) {
            vt::GameObject& child = w.createObject("c" + std::to_string(c), &root);
            child.transform().setLocalPosition({static_cast<float>(c), 0, 0});
            if (made++ % 10 == 0) child.addComponent<Spinner>();
        }
    }
    // One frame outside the timing, so that first-frame work is not measured.
    engine.frame(1.0f / 60);
    for (auto _ : state) engine.frame(1.0f / 60);
    // Read after the loop, so counting adds nothing to the measured time.
    state.counters["objects"] = static_cast<double>(w.objectCount());
    state.counters["behaviours"] = static_cast<double>(w.findObjectsOfType<Spinner>().size());
}
BENCHMARK(frame_5000_objects)->Unit(benchmark::kMicrosecond);

}  // namespace
