#pragma once
// The engine: owns the world, time, scheduler, scene manager and the subsystems, and runs frames.
//
// THE FRAME ORDER (the one place it is written down; Engine::frame follows it exactly)
//   1. Input: every system's pollInput() (window events, or this frame's scripted input);
//      focus changes reach behaviours' onApplicationFocus here.
//   2. Fixed steps, 0.02 s each, as many as the scaled time owes (none while the time scale is 0).
//      Pending start() calls run first. Each step: every live behaviour's fixedUpdate(), then
//      every system's physicsStep(dt) (Bullet step, then trigger enter/exit and collision begin
//      in a deterministic order), then start() of behaviours created during the step.
//   3. start() of behaviours that have not had it, then update() of every live behaviour.
//      Behaviours created during this pass get start() and update() in the next frame.
//   4. Scheduled calls that are due, then timed sequences that are due, both in scaled time
//      (neither runs while the time scale is 0).
//   5. lateUpdate() of every live behaviour (the chase camera).
//   6. Deferred destruction; then a requested scene load replaces the scene (objects that survive
//      scene loads and every class-wide field live on) and systems get sceneLoaded().
//   7. Every system's render() (3D scene, then UI), then updateAudio().
// A replayed frame (runFrame(dt, true), rewinds) is the same frame without the systems that face
// the player: no input backend polls (the caller publishes the frame's input itself), nothing is
// drawn or heard (audio keeps its voices going and sends the device nothing, Audio.h), and a
// focus change waits for the next frame that is not replayed. A presented frame (presentFrame: a
// long rewind's progress) is the opposite: the input backends poll, the renderer draws, and
// nothing of the game runs. A frame driver (setFrameDriver) takes over frame(): it runs the
// frames it wants with runFrame() (a rewind replays hundreds, a watched ride runs its recorded
// frame times).
// While the engine is suspended (a full-screen ad is up, as on a phone) a frame runs phase 1 and
// phase 7 only: scaled time stands still, nothing of the game runs, focus changes wait.
// Creation: when a scene loads, every active object's awake() and onEnable() run, object by
// object in file order; start() runs before that object's first frame. Objects inactive in the
// scene get awake() when first activated.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/loop/EngineSystem.h"
#include "platform/loop/Random.h"
#include "platform/loop/Scheduler.h"
#include "platform/loop/Time.h"

namespace vt {

class SceneManager;

struct EngineConfig {
    std::string contentDir;  // root of content/ (project.json, scenes/, templates/, levels/)
    std::uint64_t seed = 1;
    // Overrides of project.json, when set (> 0).
    float fixedDeltaTime = 0;
    float maximumDeltaTime = 0;
};

class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine being driven right now, for code without a scene object at hand.
    static Engine* current();

    World& world() { return *world_; }
    Time& time() { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    SceneManager& scenes() { return *scenes_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    Layers& layers() { return layers_; }
    const EngineConfig& config() const { return config_; }
    // project.json as loaded (sections such as "physics" are read by their systems).
    const nlohmann::json& project() const { return project_; }
    // Empty when project.json loaded fine, else what was wrong.
    const std::string& projectError() const { return projectError_; }
    std::string contentPath(const std::string& relative) const;

    // Runs one frame of the given real length (capped at the maximum delta time), or hands it to
    // the frame driver when one is set.
    void frame(float realDeltaSeconds);
    // One frame as above, never through the driver; replayed: see the frame order above.
    void runFrame(float realDeltaSeconds, bool replayed = false);
    bool replayingFrame() const { return replaying_; }
    // A drawn frame in which nothing of the game runs: the input backends poll (window events;
    // the game reads none of it) and the renderer draws the world as it stands. The clock, the
    // scene and every object are left as they are; nothing is heard (audio is not updated).
    void presentFrame(float realDeltaSeconds);
    // Replaces frame() until cleared (nullptr); the driver may clear or replace itself.
    void setFrameDriver(std::function<void(float)> driver) { driver_ = std::move(driver); }
    bool hasFrameDriver() const { return static_cast<bool>(driver_); }
    // Between frames: replaces the scene as phase 6 of a frame would and ends that frame (systems
    // get sceneLoaded(), then phase 7 without the player-facing systems), so the next frame is
    // the scene's first exactly as after a load requested during a frame. False with the error.
    bool loadSceneBetweenFrames(int index, std::string* error = nullptr);
    // Frames drawn so far: those run live and those presented, not replayed ones (`--frames N`
    // is N drawn frames). The simulation's own count is time().frameCount().
    long long frames() const { return drawnFrames_; }

    // Services by type: physics world, input, renderer, audio, settings store, app services.
    template <class T>
    T* service() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    T& provide(std::shared_ptr<T> s) {
        T& ref = *s;
        // A replaced system leaves the frame before the old service is released.
        if constexpr (std::is_base_of_v<EngineSystem, T>) {
            if (T* old = service<T>()) removeSystem(*old);
        }
        services_[typeid(T)] = std::move(s);
        if constexpr (std::is_base_of_v<EngineSystem, T>) systems_.push_back(&ref);
        return ref;
    }
    // A system without a service entry (driven, not looked up).
    void addSystem(EngineSystem& s) { systems_.push_back(&s); }
    void removeSystem(EngineSystem& s);

    // Window focus, delivered to behaviours in phase 1.
    void setApplicationFocus(bool focused);
    // See the frame order above. Unscaled time goes on while suspended.
    void setSuspended(bool on) { suspended_ = on; }
    bool suspended() const { return suspended_; }
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Sections that later layers add to the --report JSON.
    void addReportSection(std::string name, std::function<nlohmann::json()> fn);
    nlohmann::json report() const;

private:
    void runFixedSteps();

    EngineConfig config_;
    nlohmann::json project_;
    std::string projectError_;
    Log log_;
    Layers layers_;
    Time time_;
    Random random_;
    Scheduler scheduler_;
    std::unique_ptr<World> world_;
    std::unique_ptr<SceneManager> scenes_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<EngineSystem*> systems_;
    std::vector<std::pair<std::string, std::function<nlohmann::json()>>> reportSections_;
    int focusChange_ = -1;  // -1 none, else the new focus
    bool quitRequested_ = false;
    bool suspended_ = false;
    bool replaying_ = false;
    bool inDriver_ = false;
    long long drawnFrames_ = 0;
    std::function<void(float)> driver_;
    Engine* previous_ = nullptr;
};

}  // namespace vt
