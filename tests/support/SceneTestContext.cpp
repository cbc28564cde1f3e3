/*
 * Builds a headless engine for one test and drives it by hand. The constructor settles the
 * options, creates the engine and installs the backends; the load functions then put a scene in
 * and the run functions step frames of fixed length. Loaders hand back error text instead of
 * throwing on bad JSON, so a test can assert on an empty string.
 */
#include "SceneTestContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Runner.h"
#include "backends.h"
#include "platform/scene/SceneManager.h"

namespace vt::test {

std::string testPath(const std::string& relative) { return std::string(VANTREL_TEST_DIR) + "/" + relative; }

SceneTestContext::SceneTestContext(app::Options options) : options_(std::move(options)) {
    options_.headless = true;
    if (options_.dataDir.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vantrel-test-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so tmpl holds the real directory name
        // afterwards.
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary directory");
        // Set only for a directory made here. A directory supplied by the caller leaves it empty,
        // and the destructor then deletes nothing.
        dataDir_ = tmpl;
        options_.dataDir = dataDir_;
    }
    EngineConfig cfg;
    cfg.contentDir = options_.contentDir;
    cfg.seed = options_.seed;
    engine_ = std::make_unique<Engine>(cfg);
    std::string error;
    if (!app::installHeadlessBackends(*engine_, options_, error)) ADD_FAILURE() << "backends: " << error;
}

SceneTestContext::~SceneTestContext() {
    // The engine goes first, so nothing it owns is still using the data directory when that is
    // removed.
    engine_.reset();
    if (!dataDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

std::string SceneTestContext::loadJson(const std::string& sceneJson) {
    Json j = Json::parse(sceneJson, nullptr, false);
    if (j.is_discarded()) return "fixture: not valid JSON";
    std::string err;
    engine_->scenes().loadJsonNow(j, "fixture", &err);
    return err;
}

std::string SceneTestContext::loadFixture(const std::string& path) {
    std::string full = !path.empty() && path[0] == '/' ? path : testPath(path);
    std::ifstream in(full);
    if (!in) return full + ": cannot be read";
    std::stringstream ss;
    ss << in.rdbuf();
    Json j = Json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) return full + ": not valid JSON";
    std::string err;
    engine_->scenes().loadJsonNow(j, path, &err);
    return err;
}

std::string SceneTestContext::loadScene(const std::string& nameOrIndex) {
    int index = app::resolveScene(*engine_, nameOrIndex);
    if (index < 0) return "no scene '" + nameOrIndex + "'";
    std::string err;
    engine_->scenes().loadNow(index, &err);
    return err;
}

void SceneTestContext::runFrames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame(frameTime());
}

void SceneTestContext::runSeconds(double seconds) {
    // Adding 0.5 rounds to the nearest frame, since the cast alone would cut 5.999 down to 5.
    runFrames(static_cast<int>(seconds * options_.fps + 0.5));
}

bool SceneTestContext::runUntil(const std::function<bool()>& pred, double maxSeconds) {
    int frames = static_cast<int>(maxSeconds * options_.fps + 0.5);
    for (int i = 0; i < frames; ++i) {
        if (pred()) return true;
        engine_->frame(frameTime());
    }
    // The loop tests before each frame, so the result of the last frame needs this extra look.
    return pred();
}

}  // namespace vt::test
