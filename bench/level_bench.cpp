// Gameplay scene load speed (budget: 30 ms, and no slower with 48 levels than with 3).
//   load_gameplay_scene/N   the scene built from its file and run to its first frame (every start
//                           call done, the bike live), with N children under LevelsToEnable
//   restart_gameplay_scene/N  the "restart" button: the scene reloaded and its first frame run
// The N-level variants are generated from content/scenes/scene2.json into a temporary content
// directory (the children name the shipped level files in turn; only the chosen one is built).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "Options.h"
#include "backends.h"
#include "frontend/MainMenu.h"
#include "gameplay/GamePlayDesign.h"
#include "gameplay/LevelContent.h"
#include "platform/loop/Engine.h"
#include "platform/scene/SceneManager.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60;

// Construction can stop early without throwing: error is then non-empty and engine may still be
// null, so a caller has to test error before it uses anything else here.
struct LevelRig {
    std::string contentDir, dataDir, error;
    std::unique_ptr<vt::Engine> engine;
    int index = -1;

    // The content directory has to be complete before the engine is created, because its config
    // points there. Everything except scene2.json is linked rather than copied.
    explicit LevelRig(int levels) {
        contentDir = tempDir("vantrel-bench-content-XXXXXX");
        dataDir = tempDir("vantrel-bench-data-XXXXXX");
        if (contentDir.empty() || dataDir.empty()) {
            error = "no temporary directory";
            return;
        }
        const fs::path real(VANTREL_CONTENT_DIR);
        for (const auto& e : fs::directory_iterator(real))
            if (e.path().filename() != "scenes")
                fs::create_symlink(e.path(), fs::path(contentDir) / e.path().filename());
        // A real directory, not a link, so the generated scene2.json lands in the temporary tree
        // and not among the shipped scenes.
        fs::create_directory(fs::path(contentDir) / "scenes");
        for (const auto& e : fs::directory_iterator(real / "scenes"))
            if (e.path().filename() != "scene2.json")
                fs::create_symlink(e.path(), fs::path(contentDir) / "scenes" / e.path().filename());
        if (!writeScene(real / "scenes" / "scene2.json", levels)) return;

        vt::EngineConfig cfg;
        cfg.contentDir = contentDir;
        engine = std::make_unique<vt::Engine>(cfg);
        app::Options options;
        options.headless = true;
        options.dataDir = dataDir;
        if (!app::installHeadlessBackends(*engine, options, error)) return;
        engine->log().setEcho(false);
        index = engine->scenes().indexOf("scene2");
        if (index < 0) error = "no scene2 in the build list";
        // These are statics shared by the whole process, so each rig sets them again and every run
        // loads the same level with the same bike.
        MainMenu::CurrentLevel = 1;
        MainMenu::CurrentBike = 0;
        MainMenu::Currentlives = 3;
    }
    // The engine goes first, as it would otherwise outlive its own directories until the members
    // are destroyed. remove_all deletes the links without following them, and the error_code form
    // keeps a failed removal from throwing out of a destructor.
    ~LevelRig() {
        engine.reset();
        std::error_code ec;
        for (const std::string& d : {contentDir, dataDir})
            if (!d.empty()) fs::remove_all(d, ec);
    }

    // mkdtemp overwrites the X characters in place, hence the mutable copy. An empty string means
    // failure.
    static std::string tempDir(const char* pattern) {
        std::string t = (fs::temp_directory_path() / pattern).string();
        return mkdtemp(t.data()) ? t : "";
    }

    bool writeScene(const fs::path& from, int levels) {
        std::ifstream in(from);
        // With exceptions turned off, a missing or malformed file gives a discarded value, tested
        // next.
        nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
        if (scene.is_discarded()) {
            error = "scene2.json unreadable";
            return false;
        }
        // Counts the level files from 1 up to the first gap in the numbering.
        int shipped = 0;
        while (fs::exists(fs::path(VANTREL_CONTENT_DIR) / LevelContent::fileFor(shipped + 1))) ++shipped;
        for (auto& o : scene["objects"]) {
            if (o.value("name", "") != "LevelsToEnable") continue;
            nlohmann::json children = nlohmann::json::array();
            // The file number wraps around: with 3 shipped files, i = 0..4 names files 1, 2, 3, 1,
            // 2.
            for (int i = 0; i < levels; ++i)
                children.push_back(
                    {{"name", "Level " + std::to_string(i + 1)},
                     {"active", false},
                     {"components", {{{"type", "LevelContent"}, {"file", LevelContent::fileFor(i % shipped + 1)}}}}});
            o["children"] = children;
        }
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the engine reads it.
        std::ofstream(fs::path(contentDir) / "scenes" / "scene2.json") << scene.dump();
        return true;
    }
};

void load_gameplay_scene(benchmark::State& state) {
    LevelRig rig(static_cast<int>(state.range(0)));
    if (!rig.error.empty()) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    // Load and first frame are timed together; nothing is paused between passes.
    for (auto _ : state) {
        std::string err;
        if (!rig.engine->scenes().loadNow(rig.index, &err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        rig.engine->frame(kFrame);
        benchmark::DoNotOptimize(GamePlayDesign::Instance());
    }
    state.counters["levels"] = static_cast<double>(state.range(0));
}
BENCHMARK(load_gameplay_scene)->Arg(3)->Arg(48)->Unit(benchmark::kMillisecond);

void restart_gameplay_scene(benchmark::State& state) {
    LevelRig rig(static_cast<int>(state.range(0)));
    std::string err;
    // The order of the test matters: loadNow runs only when the rig has no error, since engine may
    // be null otherwise.
    if (!rig.error.empty() || !rig.engine->scenes().loadNow(rig.index, &err)) {
        state.SkipWithError(rig.error.empty() ? err.c_str() : rig.error.c_str());
        return;
    }
    // One untimed frame, so that the first pass already finds a running level to restart.
    rig.engine->frame(kFrame);
    for (auto _ : state) {
        // Fetched anew in each pass, because the restart replaces the scene the previous
        // controller belonged to.
        GamePlayDesign* level = GamePlayDesign::Instance();
        if (!level) {
            state.SkipWithError("no level controller");
            return;
        }
        level->GameButtonDesign("restart");
        rig.engine->frame(kFrame);  // the reload, at the end of this frame
        rig.engine->frame(kFrame);  // the new scene's first frame
    }
    state.counters["levels"] = static_cast<double>(state.range(0));
}
BENCHMARK(restart_gameplay_scene)->Arg(3)->Arg(48)->Unit(benchmark::kMillisecond);

}  // namespace
