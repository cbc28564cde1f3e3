/*
 * Keeps the ordered scene list from the project settings and replaces the running scene with one
 * of its entries or with a scene given as JSON. Request calls record what to load, and
 * applyPendingLoad carries it out: a plain load in one call, an asynchronous one in three. New
 * objects are built staged and reach swapIn after the build has succeeded, so a bad file leaves
 * the running scene in place. A newer request replaces an older one of its kind.
 */
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/loop/Engine.h"

namespace vt {

namespace {
bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, and a plain char may be
               // negative, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

// A build index is the position among the accepted entries: in ["a.json", 5, "b.json"] the 5 is
// logged and dropped, and b.json gets index 1. Without a "scenes" array the list stays empty and
// every index is refused.
SceneManager::SceneManager(Engine& engine) : engine_(engine), loader_(engine) {
    const Json& p = engine.project();
    if (auto it = p.find("scenes"); it != p.end() && it->is_array()) {
        for (auto& s : *it) {
            SceneInfo info;
            if (s.is_string()) {
                info.path = s.get<std::string>();
                info.name = std::filesystem::path(info.path).stem().string();
            } else if (s.is_object() && s.contains("path") && s["path"].is_string() &&
                       (!s.contains("name") || s["name"].is_string())) {
                info.path = s["path"].get<std::string>();
                info.name = s.contains("name") ? s["name"].get<std::string>()
                                               : std::filesystem::path(info.path).stem().string();
            } else {
                engine.log().write("SCENE: project.json: a build list entry must be a path or {name, path} (texts)");
                continue;
            }
            list_.push_back(std::move(info));
        }
    }
}

// A load stopped between its build and its swap still holds staged objects; they are discarded
// through the world, so the engine must outlive this object.
SceneManager::~SceneManager() {
    if (async_ && !async_->staged.empty()) engine_.world().discardStaged(async_->staged);
}

// Of two entries with the same name the first wins; the other is reached by index.
int SceneManager::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < list_.size(); ++i)
        if (equalsNoCase(list_[i].name, name)) return static_cast<int>(i);
    return -1;
}

// current_ is -1 before the first load and after loadJsonNow; the label answers then, and is empty
// until loadJsonNow has set it.
std::string SceneManager::currentName() const {
    if (current_ >= 0 && current_ < sceneCount()) return list_[static_cast<size_t>(current_)].name;
    return currentLabel_;
}

bool SceneManager::loadScene(int index) {
    if (index < 0 || index >= sceneCount()) {
        engine_.log().write("SCENE: no scene with build index " + std::to_string(index));
        return false;
    }
    pending_ = index;
    return true;
}

bool SceneManager::loadScene(std::string_view name) {
    int i = indexOf(name);
    if (i < 0) {
        engine_.log().write("SCENE: no scene named '" + std::string(name) + "' in the build list");
        return false;
    }
    return loadScene(i);
}

// The result is never null: a bad index gives an operation that is already done and failed, and a
// load in flight goes on undisturbed.
std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int index) {
    auto op = std::make_shared<AsyncLoad>();
    if (index < 0 || index >= sceneCount()) {
        engine_.log().write("SCENE: no scene with build index " + std::to_string(index));
        op->failed_ = true;
        op->done_ = true;
        return op;
    }
    if (async_ && !async_->staged.empty()) engine_.world().discardStaged(async_->staged);
    op->index = index;
    async_ = op;
    return op;
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(std::string_view name) {
    int i = indexOf(name);
    if (i < 0) engine_.log().write("SCENE: no scene named '" + std::string(name) + "' in the build list");
    return loadSceneAsync(i);
}

void SceneManager::swapIn(std::vector<GameObject*> roots, int index) {
    engine_.world().unloadScene();
    engine_.world().commitStaged(roots);
    current_ = index;
}

// Leaves pending_ and async_ alone, so a load requested earlier is still carried out by the next
// applyPendingLoad.
bool SceneManager::loadNow(int index, std::string* error) {
    if (index < 0 || index >= sceneCount()) {
        lastError_ = "no scene with build index " + std::to_string(index);
        if (error) *error = lastError_;
        return false;
    }
    std::string err;
    const SceneInfo& info = list_[static_cast<size_t>(index)];
    auto file = loader_.readScene(info.path, err);
    std::optional<std::vector<GameObject*>> roots;
    if (file) roots = loader_.buildStaged(file->json, info.path, err);
    if (!roots) {
        lastError_ = err;
        engine_.log().write("SCENE: " + err);
        if (error) *error = err;
        return false;
    }
    swapIn(std::move(*roots), index);
    return true;
}

bool SceneManager::loadJsonNow(const Json& scene, const std::string& label, std::string* error) {
    std::string err;
    auto roots = loader_.buildStaged(scene, label, err);
    if (!roots) {
        lastError_ = err;
        engine_.log().write("SCENE: " + err);
        if (error) *error = err;
        return false;
    }
    swapIn(std::move(*roots), -1);
    auto n = scene.find("name");
    currentLabel_ = n != scene.end() && n->is_string() ? n->get<std::string>() : label;
    return true;
}

bool SceneManager::applyPendingLoad() {
    // A plain load wins over an asynchronous one in flight.
    if (pending_ >= 0) {
        int index = pending_;
        // Cleared before the load, so that a failed load is not tried again every frame and a
        // request made while the new scene comes up is kept for the next call.
        pending_ = -1;
        if (async_) {
            if (!async_->staged.empty()) engine_.world().discardStaged(async_->staged);
            async_->staged.clear();
            async_.reset();
        }
        return loadNow(index);
    }
    if (!async_) return false;
    AsyncLoad& op = *async_;
    const SceneInfo& info = list_[static_cast<size_t>(op.index)];
    std::string err;
    // One stage per call: the first reads (progress 0.3), the second builds (0.9), the third swaps
    // (1.0).
    switch (op.stage) {
        case 0:  // read and parse
            op.file = loader_.readScene(info.path, err);
            op.progress_ = 0.3f;
            break;
        case 1: {  // build, still invisible
            std::optional<std::vector<GameObject*>> roots;
            if (op.file) roots = loader_.buildStaged(op.file->json, info.path, err);
            if (roots) op.staged = std::move(*roots);
            op.file.reset();
            op.progress_ = 0.9f;
            break;
        }
        default: {  // swap
            // This copy keeps the operation alive once async_ is cleared, since op refers into it
            // and the caller may have dropped its own pointer. Clearing async_ before the swap
            // keeps a load requested during the swap from being lost.
            auto done = async_;
            async_.reset();
            swapIn(std::move(op.staged), op.index);
            op.staged.clear();
            op.progress_ = 1.0f;
            op.done_ = true;
            return true;
        }
    }
    // A message in err is the failure signal of both the read and the build; the operation then
    // ends and the running scene stays.
    if (!err.empty()) {
        lastError_ = err;
        engine_.log().write("SCENE: " + err);
        op.failed_ = true;
        op.done_ = true;
        async_.reset();
        return false;
    }
    ++op.stage;
    return false;
}

}  // namespace vt
