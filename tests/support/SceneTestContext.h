#pragma once
// A headless engine for tests: every headless backend installed, a fixture scene loaded from a
// JSON string or a file, frames run at a fixed rate, objects looked up for inspection.
#include <functional>
#include <memory>
#include <string>

#include "Options.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"

namespace vt::test {

class SceneTestContext {
public:
    // Headless, 60 frames a second, a fresh temporary data directory (removed afterwards).
    explicit SceneTestContext(app::Options options = {});
    ~SceneTestContext();

    Engine& engine() { return *engine_; }
    World& world() { return engine_->world(); }
    Log& log() { return engine_->log(); }
    const std::string& dataDir() const { return dataDir_; }
    app::Options& options() { return options_; }

    // Empty string on success, else the loader's error.
    std::string loadJson(const std::string& sceneJson);
    // A file under tests/ ("platform/core/fixtures/x.json") or an absolute path.
    std::string loadFixture(const std::string& path);
    // A scene of the build list, by name or index.
    std::string loadScene(const std::string& nameOrIndex);

    void runFrames(int n);
    void runSeconds(double seconds);
    // Runs until pred holds (true) or maxSeconds passed (false).
    bool runUntil(const std::function<bool()>& pred, double maxSeconds);
    float frameTime() const { return static_cast<float>(1.0 / options_.fps); }

    GameObject* find(const std::string& nameOrPath) const { return engine_->world().find(nameOrPath); }
    template <class T>
    T* component(const std::string& nameOrPath) const {
        GameObject* o = find(nameOrPath);
        return o ? o->getComponent<T>() : nullptr;
    }

private:
    app::Options options_;
    std::string dataDir_;
    std::unique_ptr<Engine> engine_;
};

// Path of a file under the tests/ folder.
std::string testPath(const std::string& relative);

}  // namespace vt::test
