/*
 * Sets up an engine on a fresh temporary folder and removes both at the end. Set-up failures do
 * not throw but leave a message in error, so check that it is empty before calling load(), which
 * uses engine unchecked.
 */
#pragma once
// The game headless for benchmarks: the real backends, a temporary data folder, no log echo.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Options.h"
#include "backends.h"
#include "platform/loop/Engine.h"
#include "platform/scene/SceneManager.h"

namespace bench {

struct HeadlessRig {
    std::string dataDir;
    std::unique_ptr<vt::Engine> engine;
    std::string error;

    explicit HeadlessRig(const std::string& contentDir = "") {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vantrel-bench-XXXXXX").string();
        // mkdtemp fills in the X's in place. dataDir is set only afterwards, so an empty one tells
        // the destructor there is nothing to remove.
        if (!mkdtemp(tmpl.data())) {
            error = "no temporary directory";
            return;
        }
        dataDir = tmpl;
        app::Options options;
        options.headless = true;
        options.dataDir = dataDir;
        vt::EngineConfig config;
        if (!contentDir.empty()) config.contentDir = contentDir;
        engine = std::make_unique<vt::Engine>(config);
        if (!app::installHeadlessBackends(*engine, options, error)) return;
        engine->log().setEcho(false);
    }
    ~HeadlessRig() {
        // The engine goes first, because its settings store and directory lock work in the folder
        // deleted below.
        engine.reset();
        std::error_code ec;
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
    }
    HeadlessRig(const HeadlessRig&) = delete;
    HeadlessRig& operator=(const HeadlessRig&) = delete;

    bool load(const std::string& scene) {
        int index = engine->scenes().indexOf(scene);
        // A negative index means the name is unknown.
        if (index < 0) {
            error = "no scene '" + scene + "' in the build list";
            return false;
        }
        return engine->scenes().loadNow(index, &error);
    }
};

}  // namespace bench
