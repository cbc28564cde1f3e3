#pragma once
// The live scene: owns every scene object (and through them every component), runs their
// lifecycle calls, finds them and destroys them at the end of the frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/GameObject.h"

namespace vt {

class Engine;

class World {
public:
    explicit World(Engine* engine = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine() const { return *engine_; }
    bool hasEngine() const { return engine_ != nullptr; }

    // A new active object (with no components yet) at the root or under parent.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);

    // Destruction happens at the end of the frame (or once delaySeconds of scaled time passed).
    void destroy(GameObject& obj, float delaySeconds = 0);
    void destroy(Component& c, float delaySeconds = 0);
    // Right now, with onDisable/onDestroy; never call it on an object whose call is running.
    void destroyImmediate(GameObject& obj);
    void destroyImmediate(Component& c);
    // Runs the destructions that are due; the engine calls it in phase 6 of the frame.
    void processDestroyQueue(double now);
    std::size_t pendingDestroyCount() const { return destroyQueue_.size(); }

    // The root object keeps living across scene loads.
    void dontDestroyOnLoad(GameObject& obj);
    // Destroys every root that does not survive scene loads (onDisable, onDestroy, delete).
    void unloadScene();

    // Finds skip inactive objects unless asked otherwise, and objects still being loaded.
    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    GameObject* findIncludingInactive(std::string_view name) const;
    GameObject* findById(std::uint64_t id) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_)
            if (o && !o->staged_ && !o->destroyRequested() && (includeInactive || o->activeInHierarchy()))
                if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (o && !o->staged_ && !o->destroyRequested() && (includeInactive || o->activeInHierarchy()))
                for (T* t : o->getComponents<T>()) out.push_back(t);
        return out;
    }
    std::vector<GameObject*> roots() const;
    // The active object tagged "MainCamera", or none.
    GameObject* mainCamera() const;
    std::size_t objectCount() const;

    // Loader support: staged objects are invisible until committed; a failed load discards them
    // without a single lifecycle call, so a bad file never half-applies.
    GameObject& createStaged(std::string name, GameObject* parent = nullptr);
    void commitStaged(const std::vector<GameObject*>& roots);
    void discardStaged(const std::vector<GameObject*>& roots);

    // Lifecycle driving, for the engine's frame.
    void runPendingStarts();
    template <class F>
    void forEachLiveBehaviour(F&& f) {
        // New behaviours added during the pass wait for the next one.
        const std::size_t n = behaviours_.size();
        ++iterating_;
        for (std::size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (b && b->enableCalled_ && b->started_) f(*b);
        }
        --iterating_;
    }
    // Called for a behaviour right before it is deleted (the scheduler drops its calls).
    void setBehaviourGoneListener(std::function<void(Behaviour&)> fn) { behaviourGone_ = std::move(fn); }

    // Internal: keep the lifecycle state of a subtree in line with its activity.
    void refresh(GameObject& root);
    void componentAttached(Component& c);
    void compact();

    // Counts changes that the physics layer must see even on objects it does not look at every
    // step: a watched transform set by game code, or any object's layer.
    std::uint64_t watchEpoch() const { return watchEpoch_; }
    void noteWatchedChange() { ++watchEpoch_; }

private:
    void collectSubtree(GameObject& root, std::vector<GameObject*>& out);
    void refreshComponent(Component& c, bool live);
    void callDisableAndDestroy(GameObject& obj);
    void deleteSubtree(GameObject& obj);
    void deleteSubtrees(const std::vector<GameObject*>& roots);
    void forgetBehaviour(Behaviour* b);
    void forgetBehaviours(const std::unordered_set<Behaviour*>& gone);
    double pendingTime() const;

    struct PendingDestroy {
        std::shared_ptr<Life> life;
        Object* target;
        bool isObject;
        double due;
    };

    Engine* engine_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> pendingStarts_;
    std::vector<PendingDestroy> destroyQueue_;
    std::function<void(Behaviour&)> behaviourGone_;
    int iterating_ = 0;
    bool needsCompact_ = false;
    double now_ = 0;
    std::uint64_t watchEpoch_ = 0;
};

}  // namespace vt
