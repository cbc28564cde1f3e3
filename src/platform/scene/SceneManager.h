#pragma once
// The build list of scenes (content/project.json "scenes"), and scene loads. Loads requested
// during a frame replace the scene at the end of that frame (phase 6); an asynchronous load
// reads and builds the new scene over the following frames while the old one runs, reports its
// progress, and swaps when it is done. Names resolve without regard to letter case.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/SceneLoader.h"

namespace vt {

class Engine;

struct SceneInfo {
    std::string name;
    std::string path;  // under content/
};

class AsyncLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    int index = -1;
    int stage = 0;
    std::optional<SceneFile> file;
    std::vector<GameObject*> staged;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    const std::vector<SceneInfo>& buildList() const { return list_; }
    int sceneCount() const { return static_cast<int>(list_.size()); }
    // -1 when there is no such scene.
    int indexOf(std::string_view name) const;
    int currentIndex() const { return current_; }
    std::string currentName() const;

    // Requests; false (and a log line) for an unknown index or name.
    bool loadScene(int index);
    bool loadScene(std::string_view name);
    std::shared_ptr<AsyncLoad> loadSceneAsync(int index);
    std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);

    // Replaces the scene now (start-up, tools, tests). False with the error when the file is bad;
    // the current scene is then left as it was.
    bool loadNow(int index, std::string* error = nullptr);
    // A scene from a JSON value that is not in the build list (fixtures, tools).
    bool loadJsonNow(const Json& scene, const std::string& label, std::string* error = nullptr);

    // Phase 6: carries out a requested load. True when the scene was replaced.
    bool applyPendingLoad();
    const std::string& lastError() const { return lastError_; }
    SceneLoader& loader() { return loader_; }

private:
    void swapIn(std::vector<GameObject*> roots, int index);

    Engine& engine_;
    SceneLoader loader_;
    std::vector<SceneInfo> list_;
    int current_ = -1;
    std::string currentLabel_;
    int pending_ = -1;
    std::shared_ptr<AsyncLoad> async_;
    std::string lastError_;
};

}  // namespace vt
