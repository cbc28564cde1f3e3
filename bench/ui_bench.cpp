// UI cost per frame: laying out and building the quads of a level HUD (hold buttons, bars,
// labels, a scrolling list of 46 level buttons), and routing a held touch.
#include <benchmark/benchmark.h>

#include "platform/core/World.h"
#include "platform/input/ScriptedInput.h"
#include "platform/loop/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiSystem.h"

namespace {

// The constructor builds one canvas holding 102 elements: 4 hold buttons, a bar, 3 labels, a list
// with its content, and 46 rows with a number each. `input` and `ui` don't own anything: they
// point at services handed to the engine, so they are good only while this Hud lives.
struct Hud {
    vt::EngineConfig cfg;
    // Built from `cfg`, so `cfg` has to stay declared above it: members are initialised in
    // declaration order.
    vt::Engine engine{cfg};
    vt::ScriptedInput* input = nullptr;
    vt::UiSystem* ui = nullptr;

    // Each element gets its RectTransform here, and the object is returned so the caller can add
    // what it draws or reacts to.
    vt::GameObject& element(const char* name, vt::GameObject& parent, const char* anchor, vt::Vec2 pos, vt::Vec2 size) {
        vt::GameObject& o = engine.world().createObject(name, &parent);
        auto& rt = o.addComponent<vt::RectTransform>();
        rt.anchor = anchor;
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return o;
    }

    Hud() {
        auto in = std::make_shared<vt::ScriptedInput>();
        input = in.get();
        // Registered under the interface type; `input` keeps the concrete type so that a benchmark
        // can script touches.
        engine.provide<vt::Input>(in);
        ui = &engine.provide<vt::UiSystem>(std::make_shared<vt::UiSystem>(engine));
        vt::World& w = engine.world();
        vt::GameObject& canvas = w.createObject("Canvas");
        canvas.addComponent<vt::Canvas>();
        const char* corners[] = {"bottomLeft", "bottomLeft", "bottomRight", "bottomRight"};
        // Neighbours on a side are 180 apart and 160 wide, which leaves a gap of 20.
        const float xs[] = {40, 220, -220, -40};
        for (int i = 0; i < 4; ++i) {
            vt::GameObject& b = element("Control", canvas, corners[i], {xs[i], -40}, {160, 160});
            b.addComponent<vt::Image>().sprite = "builtin:arrowRight";
            b.addComponent<vt::Button>();
        }
        element("Boost", canvas, "topRight", {-20, 20}, {240, 24}).addComponent<vt::Image>().fillAmount = 0.6f;
        for (const char* t : {"SCORE : 1500", "01:23", "x 3"}) {
            auto& text = element("Label", canvas, "top", {0, 10}, {400, 50}).addComponent<vt::Text>();
            text.text = t;
            text.shadowColor = {0, 0, 0, 0.5f};
        }
        vt::GameObject& list = element("List", canvas, "center", {0, 0}, {600, 400});
        list.addComponent<vt::Image>();
        // Rows of 80 at a step of 90 make the content 4140 high in a list of 400, so most rows lie
        // beyond the list's height.
        vt::GameObject& content = element("Content", list, "stretchTop", {0, 0}, {0, 46 * 90.0f});
        auto& sr = list.addComponent<vt::ScrollRect>();
        sr.content = content.getComponent<vt::RectTransform>();
        for (int i = 0; i < 46; ++i) {
            vt::GameObject& b = element("Level", content, "top", {0, 90.0f * i}, {500, 80});
            b.addComponent<vt::Image>().cornerRadius = 12;
            b.addComponent<vt::Button>();
            element("Number", b, "stretch", {0, 0}, {0, 0}).addComponent<vt::Text>().text = std::to_string(i + 1);
        }
    }
};

void ui_build_hud_quads(benchmark::State& state) {
    Hud h;
    vt::UiDrawList list;
    // One build before timing keeps first-time costs, such as growing the list, out of the loop.
    h.ui->buildUi(list);
    for (auto _ : state) {
        // Emptied each round so that the quad count read after the loop is that of a single build.
        list.clear();
        h.ui->buildUi(list);
        benchmark::DoNotOptimize(list.quads.data());
    }
    state.counters["quads"] = static_cast<double>(list.quads.size());
    state.counters["elements"] = static_cast<double>(h.ui->nodes().size());
}
BENCHMARK(ui_build_hud_quads);

void ui_route_held_touch(benchmark::State& state) {
    Hud h;
    // Never ended, so the touch stays down for the whole benchmark.
    h.input->touchBegin(0, {120, 600}, 0);
    // A whole frame takes the press itself, leaving the loop with the held state only.
    h.engine.frame(1.0f / 60);
    for (auto _ : state) {
        // Input is polled first, as the UI works from the state this leaves.
        h.input->pollInput();
        h.ui->pollInput();
    }
}
BENCHMARK(ui_route_held_touch);

// The same loop with no touch down: the baseline for ui_route_held_touch.
void ui_idle_frame_cost(benchmark::State& state) {
    Hud h;
    h.engine.frame(1.0f / 60);
    for (auto _ : state) {
        h.input->pollInput();
        h.ui->pollInput();
    }
}
BENCHMARK(ui_idle_frame_cost);

// Laying out a long text (wrapped, with overlong words): linear in its length.
void ui_layout_long_text(benchmark::State& state) {
    // Words are added until the length is reached, so the text may overshoot: for 1000 it stands
    // at 964 after word96, then the next run of 300 W's takes it to 1265.
    std::string text;
    for (int i = 0; static_cast<long long>(text.size()) < state.range(0); ++i)
        text += (i % 97 == 0 ? std::string(300, 'W') : "word" + std::to_string(i)) + " ";
    // Fetched outside the loop, so loading the font isn't timed.
    auto font = vt::Font::cached(vt::Font::defaultPath());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            vt::layoutText(*font, text, 20, {0, 0, 420, 100000}, vt::TextAlign::UpperLeft, true).glyphs.size());
    state.SetComplexityN(state.range(0));
}
// Each size is eight times the last, so linear layout should take about eight times as long per
// step.
BENCHMARK(ui_layout_long_text)->Arg(1000)->Arg(8000)->Arg(64000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
