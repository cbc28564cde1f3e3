// The menu scene built and drawn for the first time after the splash asks for it: the frame that
// carries out the load (build, creation calls, first draw) and the menu's first own frame (its
// start-up order, level buttons, hints), headless and through the GL renderer (offscreen).
// Budget: 30 ms for both frames together.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "backends.h"
#include "platform/audio/Audio.h"
#include "platform/input/ScriptedInput.h"
#include "platform/loop/Engine.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/WindowRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiSystem.h"

namespace {

void menuFirstFrame(benchmark::State& state, bool window) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const auto dir = std::filesystem::temp_directory_path() / ("vantrel-menu-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        vt::Engine engine({VANTREL_CONTENT_DIR});
        app::Options o;
        o.dataDir = dir.string();
        std::string error;
        if (!app::installCommonServices(engine, o, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine.provide<vt::Input>(std::make_shared<vt::ScriptedInput>());
        auto ui = std::make_shared<vt::UiSystem>(engine);
        engine.provide<vt::UiSystem>(ui);
        std::shared_ptr<vt::Renderer> renderer;
        if (window) {
            vt::WindowOptions w;
            w.vsync = false;
            w.hidden = true;
            renderer = vt::createWindowRenderer(engine, w, error);
            if (!renderer) {
                state.SkipWithError(("no GL context: " + error).c_str());
                return;
            }
        } else {
            renderer = std::make_shared<vt::NullRenderer>(engine);
        }
        engine.provide<vt::Renderer>(renderer).addUiSource(*ui);
        engine.provide<vt::Audio>(vt::Audio::createSilent(engine));
        engine.service<vt::SettingsStore>()->setInt("InitalReward", 1);
        engine.service<vt::SettingsStore>()->setInt("levels", 20);
        // Shaders, fonts and templates made once, as the splash has them by then.
        engine.scenes().loadNow(1, &error);
        for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
        for (auto _ : state) {
            state.PauseTiming();
            engine.scenes().loadNow(0, &error);
            engine.frame(1.0f / 60);
            state.ResumeTiming();
            engine.scenes().loadScene(1);  // what the splash's bar does at its end
            engine.frame(1.0f / 60);       // built and drawn
            engine.frame(1.0f / 60);       // the menu's start-up and first frame
        }
        state.counters["objects"] = static_cast<double>(engine.world().objectCount());
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void menu_first_frame_headless(benchmark::State& state) { menuFirstFrame(state, false); }
BENCHMARK(menu_first_frame_headless)->Unit(benchmark::kMillisecond)->UseRealTime();
void menu_first_frame_window(benchmark::State& state) { menuFirstFrame(state, true); }
BENCHMARK(menu_first_frame_window)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
