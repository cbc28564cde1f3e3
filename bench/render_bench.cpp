// Rendering: a frame of about 2,000 meshes and a full HUD at 1280x720 through the GL renderer,
// offscreen (SDL_VIDEODRIVER=offscreen, EGL; on Mesa's llvmpipe when there is no GPU). Each
// iteration is a whole engine frame, waited for until the pixels are done. Set LP_NUM_THREADS
// to see the frame on fewer cores.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/loop/Engine.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/ProcessMemory.h"
#include "platform/render/Renderer.h"
#include "platform/render/WindowRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiSystem.h"

namespace {

using vt::Json;

// Takes the fields by value and writes the type last, so a "type" already among them is replaced.
// With no fields the result holds the type alone, as for the HUD's Canvas.
Json component(const char* type, Json fields = Json::object()) {
    fields["type"] = type;
    return fields;
}

// The extra keys (tag, rotation, scale) form the base, and name, position and components are laid
// over them, so an extra key with one of those three names is lost.
Json object(const std::string& name, Json position, Json components, Json extra = Json::object()) {
    Json o = extra;
    o["name"] = name;
    o["position"] = std::move(position);
    o["components"] = std::move(components);
    return o;
}

// A crowded side-on level: ground strips, crates, barrels, ramps, rocks and trees, all in view.
// `mixed`: boxes, cylinders, ramps and spheres (else boxes only); `shadows`: the sun casts them.
Json levelScene(bool mixed = true, bool shadows = true) {
    // The meshes add up to 2,000: 40 ground strips, 1,920 props, 20 trees and 20 trunks. A change
    // to one of the loops below shifts that total, and the benchmark names with it.
    Json objects = Json::array();
    objects.push_back(object("Main Camera", {0, 6, -42},
                             {component("Camera", {{"fieldOfView", 50}, {"farClipPlane", 400}})},
                             {{"tag", "MainCamera"}, {"rotation", {6, 0, 0}}}));
    objects.push_back(object("Sun", {0, 0, 0}, {component("Light", {{"color", "#fff3e0"}, {"shadows", shadows}})},
                             {{"rotation", {45, -35, 0}}}));
    objects.push_back(
        object("Sky", {0, 0, 0},
               {component("Sky", {{"skybox",
                                   {{"shader", "sky"},
                                    {"colors", {{"top", "#3f7fd6"}, {"horizon", "#cfe7fb"}, {"hills", "#7da59a"}}},
                                    {"floats", {{"cloudCover", 0.4}, {"hillHeight", 0.06}}}}}})}));
    const Json grass = {{"color", "#79c257"},
                        {"texture", {{"pattern", "stripes"}, {"count", 8}, {"colors", {"#ffffff", "#dfeccf"}}}}};
    const Json dirt = {{"color", "#b07a4f"},
                       {"texture", {{"pattern", "noise"}, {"colors", {"#ffffff", "#c9b8a8"}}}},
                       {"tiling", {0.2, 0.2}}};
    // Strips are 2 wide and 2 apart, so they join without gaps from x = -40 to 40. The height h
    // steps through 1, 1.5, 2, 2.5 and 3, and each top slopes up by 0.3: strip 7 starts at x = -26
    // with h = 2, its top running from 1.7 to 2.
    for (int i = 0; i < 40; ++i) {
        float x = -40.0f + 2.0f * static_cast<float>(i);
        float h = 1.0f + 0.5f * static_cast<float>(i % 5);
        objects.push_back(object(
            "Ground" + std::to_string(i), {x, -2, 0},
            {component(
                "MeshRenderer",
                {{"mesh", {{"shape", "extrude"}, {"points", {{0, -4}, {2, -4}, {2, h}, {0, h - 0.3}}}, {"depth", 30}}},
                 {"materials", {dirt, grass}}})}));
    }
    // Without `mixed` the four entries are all boxes, so the index n % 4 still works and the props
    // keep their number, places, colours and turns. Ground, trees and trunks keep their shapes
    // either way.
    const char* meshes[] = {"box", mixed ? "cylinder" : "box", mixed ? "wedge" : "box", mixed ? "sphere" : "box"};
    const char* colours[] = {"#e5533d", "#f2b33d", "#3d8be5", "#8a8f99", "#c8864a", "#5fb35a"};
    int n = 0;
    // n counts across rows (n = row * 96 + col), and 20 rows of 96 give exactly 1,920. The limit
    // on n stands in both loops so that a larger grid would still stop at that count.
    for (int row = 0; row < 20 && n < 1920; ++row)
        for (int col = 0; col < 96 && n < 1920; ++col, ++n) {
            float x = -40.0f + 0.85f * static_cast<float>(col);
            float y = 2.0f + 0.9f * static_cast<float>(row);
            // Spreads the props over 11 depths, z = 2 to 12, so neighbours do not share a plane:
            // row 1, column 2 gives 13 % 11 = 2, so z = 4.
            float z = 2.0f + static_cast<float>((row * 7 + col * 3) % 11);
            // Shape repeats every 4 props and colour every 6, so the pairing repeats every 12. The
            // turn steps by 37 degrees and wraps: prop 10 gets 370 % 360 = 10.
            objects.push_back(object(
                "Prop" + std::to_string(n), {x, y, z},
                {component("MeshRenderer", {{"mesh", meshes[n % 4]}, {"materials", {{{"color", colours[n % 6]}}}}})},
                {{"rotation", {0, (n * 37) % 360, 0}}, {"scale", {0.7, 0.7, 0.7}}}));
        }
    // Trees stand at z = 14, behind the deepest props at z = 12 as seen from the camera at z =
    // -42.
    for (int t = 0; t < 20; ++t) {
        float x = -38.0f + 4.0f * static_cast<float>(t);
        objects.push_back(
            object("Tree" + std::to_string(t), {x, 2.5, 14},
                   {component("MeshRenderer",
                              {{"mesh", {{"shape", "cone"}, {"radius", 1.1}, {"height", 2.6}, {"segments", 8}}},
                               {"materials", {{{"color", "#3f8f4a"}}}}})}));
        // The trunk is an object of its own, not a child of the tree, so each tree adds two meshes
        // to the count.
        objects.push_back(
            object("Trunk" + std::to_string(t), {x, 0.8, 14},
                   {component("MeshRenderer",
                              {{"mesh", {{"shape", "cylinder"}, {"radius", 0.15}, {"height", 1.6}, {"segments", 8}}},
                               {"materials", {{{"color", "#7a5232"}}}}})}));
    }
    // The HUD: score, timer, boost bar, pause and steering buttons with icons and labels.
    Json hud = Json::array();
    // One point serves as both anchors and the pivot, so the size is fixed and the offset runs
    // from a point of the parent to the same point of the widget. Offsets must point inwards:
    // positive from an edge at 0, negative from an edge at 1.
    auto rect = [](Json anchor, Json pos, Json size) {
        return component("RectTransform", {{"anchorMin", anchor},
                                           {"anchorMax", anchor},
                                           {"pivot", anchor},
                                           {"anchoredPosition", pos},
                                           {"sizeDelta", size}});
    };
    auto image = [](const char* colour, float radius, float fill = 1, const char* sprite = "") {
        return component("Image",
                         {{"color", colour}, {"cornerRadius", radius}, {"fillAmount", fill}, {"sprite", sprite}});
    };
    auto text = [](const std::string& s, float size) {
        return component("Text", {{"text", s}, {"fontSize", size}, {"color", "#ffffff"}});
    };
    // The extra braces around the child make "children" a list of one object. Without them its
    // name and components pairs would become a single object instead of a list.
    hud.push_back(
        {{"name", "ScorePanel"},
         {"components", {rect({0, 0}, {20, 20}, {360, 70}), image("#101820cc", 18)}},
         {"children",
          {{{"name", "Score"}, {"components", {rect({0.5, 0.5}, {0, 0}, {340, 60}), text("SCORE : 12450", 34)}}}}}});
    hud.push_back({{"name", "TimerPanel"},
                   {"components", {rect({0.5, 0}, {0, 20}, {200, 70}), image("#101820cc", 18)}},
                   {"children",
                    {{{"name", "Timer"}, {"components", {rect({0.5, 0.5}, {0, 0}, {180, 60}), text("01:23", 40)}}}}}});
    hud.push_back(
        {{"name", "BoostBack"}, {"components", {rect({1, 0}, {-20, 20}, {300, 36}), image("#101820cc", 18)}}});
    // Inset by 4 on every side of BoostBack: 292 by 28 inside 300 by 36, offset 24 instead of 20.
    // The corner radius shrinks by the same 4, from 18 to 14, to keep the rim even.
    hud.push_back(
        {{"name", "BoostFill"}, {"components", {rect({1, 0}, {-24, 24}, {292, 28}), image("#ff9b2f", 14, 0.65f)}}});
    const char* icons[] = {"builtin:arrowLeft", "builtin:arrowRight", "builtin:arrowUp",
                           "builtin:pause",     "builtin:star",       "builtin:heart"};
    // Buttons 0 and 1 go rightwards from the left edge at 30 and 200; buttons 2 to 5 go leftwards
    // from the right edge at -30, -180, -330 and -480. Being 140 wide, they leave gaps of 30 and
    // 10.
    for (int b = 0; b < 6; ++b) {
        Json anchor = b < 2 ? Json{0, 1} : Json{1, 1};
        Json pos = b < 2 ? Json{30 + 170 * b, -30} : Json{-30 - 150 * (b - 2), -30};
        // A radius of 70 is half the button's side, which rounds the square into a circle.
        hud.push_back({{"name", "Button" + std::to_string(b)},
                       {"components", {rect(anchor, pos, {140, 140}), image("#ffffff40", 70)}},
                       {"children",
                        {{{"name", "Icon"},
                          {"components", {rect({0.5, 0.5}, {0, -10}, {70, 70}), image("#ffffff", 0, 1, icons[b])}}},
                         {{"name", "Label"},
                          {"components", {rect({0.5, 1}, {0, -8}, {130, 30}), text(b < 2 ? "LEAN" : "GO", 22)}}}}}});
    }
    objects.push_back({{"name", "HUD"}, {"components", {component("Canvas")}}, {"children", hud}});
    return {{"name", "RenderBench"}, {"objects", objects}};
}

void renderFrame(benchmark::State& state, bool mixed, bool shadows) {
    // Must come before the window renderer is created. The last argument 0 keeps a driver already
    // set in the environment, so the caller can choose another.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    vt::Engine engine({VANTREL_CONTENT_DIR});
    vt::WindowOptions window;
    // With vsync on, a frame could wait for the display and the time would show the refresh rate,
    // not the work.
    window.vsync = false;
    window.hidden = true;
    std::string error;
    auto renderer = vt::createWindowRenderer(engine, window, error);
    if (!renderer) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    engine.provide<vt::Renderer>(renderer);
    auto ui = std::make_shared<vt::UiSystem>(engine);
    engine.provide<vt::UiSystem>(ui);
    renderer->addUiSource(*ui);
    if (!engine.scenes().loadJsonNow(levelScene(mixed, shadows), "render bench", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 5; ++i) engine.frame(1.0f / 60);  // shaders, textures and meshes made
    for (auto _ : state) engine.frame(1.0f / 60);
    // Read once after the loop and stored as plain counters, so they are not divided by iterations
    // or time.
    const vt::RenderStats& s = renderer->stats();
    state.counters["meshes"] = s.renderers;
    state.counters["visible"] = s.visibleRenderers;
    state.counters["draws"] = s.drawCalls;
    state.counters["ui_quads"] = s.uiQuads;
    state.counters["peak_MB"] = vt::peakResidentMegabytes();
}
void render_frame_2000_meshes(benchmark::State& state) { renderFrame(state, true, true); }
// Wall time is reported because rendering may run on other threads, whose work the main thread's
// CPU time leaves out.
BENCHMARK(render_frame_2000_meshes)->Unit(benchmark::kMillisecond)->UseRealTime();
// The plain reference: the same layout in boxes, no shadow map.
void render_frame_2000_boxes_no_shadows(benchmark::State& state) { renderFrame(state, false, false); }
BENCHMARK(render_frame_2000_boxes_no_shadows)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the same scene costs the headless renderer per frame (tests and tools run it at speed).
void render_null_frame_2000_meshes(benchmark::State& state) {
    vt::Engine engine({VANTREL_CONTENT_DIR});
    auto& renderer = engine.provide<vt::Renderer>(std::make_shared<vt::NullRenderer>(engine));
    std::string error;
    if (!engine.scenes().loadJsonNow(levelScene(), "render bench", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // One whole engine frame runs before the timing starts; after it the loop calls render()
    // alone, so the engine's other per-frame work is not in the figure.
    engine.frame(1.0f / 60);
    for (auto _ : state) renderer.render();
}
BENCHMARK(render_null_frame_2000_meshes)->Unit(benchmark::kMicrosecond);

}  // namespace
