/*
 * Sets up the engine from its config and the project file, then drives systems, behaviours and
 * scheduled work through each frame. A frame first advances the clock and passes it to the
 * scheduler, because everything later in the frame measures time from there. Scaled time also
 * feeds an accumulator that the fixed steps use up. Systems are held as plain pointers in the
 * order they were added, and that order applies in every phase. The current engine and log are
 * process-wide, so each frame points them at this engine again.
 */
#include "platform/loop/Engine.h"

#include <algorithm>

#include "platform/loop/ProjectFile.h"
#include "platform/scene/SceneManager.h"

namespace vt {

namespace {
Engine* currentEngine = nullptr;
}

Engine* Engine::current() { return currentEngine; }

// random_ can read config_.seed here because config_ is declared first and so is initialised
// first.
Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
    previous_ = currentEngine;
    currentEngine = this;
    setCurrentLog(&log_);

    if (config_.contentDir.empty()) config_.contentDir = VANTREL_CONTENT_DIR;
    // On failure project_ stays null and the reason goes to projectError_; the engine still
    // starts, on default timing.
    if (auto project = readProjectFile(contentPath("project.json"), projectError_)) project_ = std::move(*project);
    if (!projectError_.empty()) log_.write("ENGINE: " + projectError_);
    // value() throws on JSON that is not an object, so null becomes an empty object before the
    // reads below.
    if (!project_.is_object()) project_ = nlohmann::json::object();
    time_.setFixedDeltaTime(project_.value("fixedDeltaTime", 0.02f));
    time_.setMaximumDeltaTime(project_.value("maximumDeltaTime", 1.0f / 3.0f));
    // checkProject has already limited the keys to short digit strings and the values to text, so
    // stoi and get cannot throw here.
    if (auto it = project_.find("layers"); it != project_.end() && it->is_object())
        for (auto& [k, v] : it->items()) layers_.set(std::stoi(k), v.get<std::string>());
    if (config_.fixedDeltaTime > 0) time_.setFixedDeltaTime(config_.fixedDeltaTime);
    if (config_.maximumDeltaTime > 0) time_.setMaximumDeltaTime(config_.maximumDeltaTime);

    world_ = std::make_unique<World>(this);
    // Pending calls and routines of a behaviour that goes away are dropped through this listener.
    // The scheduler must therefore outlive the world, which the destructor ensures by resetting
    // the world first.
    world_->setBehaviourGoneListener([this](Behaviour& b) { scheduler_.forget(b); });
    scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
    // Objects go before the services their components talk to.
    world_.reset();
    scenes_.reset();
    // These pointers can refer to objects owned by services_, so they go before the services are
    // released.
    systems_.clear();
    services_.clear();
    if (currentEngine == this) currentEngine = previous_;
    setCurrentLog(currentEngine ? &currentEngine->log() : nullptr);
}

std::string Engine::contentPath(const std::string& relative) const { return config_.contentDir + "/" + relative; }

void Engine::removeSystem(EngineSystem& s) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), &s), systems_.end());
}

// Holds one value, so several changes before delivery collapse into the last: focus lost and
// regained between two deliveries reports only the regain.
void Engine::setApplicationFocus(bool focused) { focusChange_ = focused ? 1 : 0; }

void Engine::addReportSection(std::string name, std::function<nlohmann::json()> fn) {
    for (auto& [n, f] : reportSections_)
        if (n == name) {
            // A repeated name replaces the function in place, so report() calls one function per
            // name.
            f = std::move(fn);
            return;
        }
    reportSections_.emplace_back(std::move(name), std::move(fn));
}

nlohmann::json Engine::report() const {
    nlohmann::json r = nlohmann::json::object();
    for (auto& [n, f] : reportSections_) r[n] = f();
    return r;
}

void Engine::runFixedSteps() {
    const double step = time_.fixedDeltaTime();
    // A step of zero would never use up the accumulator, and the loop below would not end.
    if (time_.timeScale() <= 0 || step <= 0) return;
    // A tiny tolerance keeps 1/60-second frames from drifting a step late through rounding.
    while (time_.accumulator_ + 1e-7 >= step) {
        // The remainder carries over: with a 0.02 s step and 0.05 s owed, two steps run and 0.01 s
        // waits for the next frame. The tolerance can leave the accumulator a hair below zero,
        // which the next frame evens out.
        time_.accumulator_ -= step;
        time_.inFixedStep_ = true;
        world_->forEachLiveBehaviour([](Behaviour& b) { b.fixedUpdate(); });
        // Indexing with a fresh size check keeps the loop valid if a hook adds a system and the
        // vector reallocates.
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->physicsStep(static_cast<float>(step));
        time_.fixedTime_ += step;
        time_.inFixedStep_ = false;
        world_->runPendingStarts();
    }
}

void Engine::frame(float realDelta) {
    // A driver that calls frame() itself falls through to runFrame() instead of entering the
    // driver again.
    if (driver_ && !inDriver_) {
        // A copy: the driver may clear itself while it runs.
        auto driver = driver_;
        inDriver_ = true;
        driver(realDelta);
        inDriver_ = false;
        return;
    }
    runFrame(realDelta);
}

bool Engine::loadSceneBetweenFrames(int index, std::string* error) {
    currentEngine = this;
    setCurrentLog(&log_);
    // A failed load returns before any system is told or rendered.
    if (!scenes_->loadNow(index, error)) return false;
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneLoaded();
    for (std::size_t i = 0; i < systems_.size(); ++i)
        if (!systems_[i]->facesPlayer()) systems_[i]->render();
    return true;
}

void Engine::presentFrame(float realDelta) {
    (void)realDelta;  // the clock stands still: nothing of the game runs
    currentEngine = this;
    setCurrentLog(&log_);
    ++drawnFrames_;
    for (std::size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i]->facesPlayer()) systems_[i]->pollInput();
    for (std::size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i]->facesPlayer()) systems_[i]->render();
}

void Engine::runFrame(float realDelta, bool replayed) {
    replaying_ = replayed;
    if (!replayed) ++drawnFrames_;
    auto skip = [replayed](EngineSystem* s) { return replayed && s->facesPlayer(); };
    currentEngine = this;
    setCurrentLog(&log_);
    // A negative length counts as 0, and a long stall is cut: 1 s with a maximum of 1/3 s advances
    // the clock by 1/3 s.
    float dt = std::clamp(realDelta, 0.0f, time_.maximumDeltaTime());
    time_.unscaledDeltaTime_ = dt;
    // Zero while suspended, so time_ and the accumulator stand still while unscaled time and the
    // frame count go on.
    time_.deltaTime_ = suspended_ ? 0.0f : dt * time_.timeScale();
    time_.unscaledTime_ += dt;
    time_.time_ += time_.deltaTime_;
    time_.accumulator_ += time_.deltaTime_;
    ++time_.frameCount_;
    scheduler_.setClock(time_.time_, time_.frameCount_);

    // 1. Input, and focus changes.
    for (std::size_t i = 0; i < systems_.size(); ++i)
        if (!skip(systems_[i])) systems_[i]->pollInput();
    if (suspended_) {
        for (std::size_t i = 0; i < systems_.size(); ++i)
            if (!skip(systems_[i])) systems_[i]->render();
        for (std::size_t i = 0; i < systems_.size(); ++i)
            if (!skip(systems_[i])) systems_[i]->updateAudio();
        replaying_ = false;
        return;
    }
    // Checked after polling, so a change reported by this frame's window events is delivered in
    // the same frame.
    if (focusChange_ >= 0 && !replayed) {
        bool f = focusChange_ == 1;
        focusChange_ = -1;
        world_->forEachLiveBehaviour([f](Behaviour& b) { b.onApplicationFocus(f); });
    }

    // 2. Fixed steps.
    world_->runPendingStarts();
    runFixedSteps();

    // 3. Per-frame calls.
    world_->runPendingStarts();
    world_->forEachLiveBehaviour([](Behaviour& b) { b.update(); });

    // 4. Scheduled calls, then timed sequences (scaled time: they wait while it stands still).
    if (time_.timeScale() > 0) {
        scheduler_.runDueCalls();
        scheduler_.runDueRoutines();
    }

    // 5. After-update calls.
    world_->forEachLiveBehaviour([](Behaviour& b) { b.lateUpdate(); });

    // 6. Deferred destruction, then a requested scene load.
    world_->processDestroyQueue(time_.time_);
    if (scenes_->applyPendingLoad())
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneLoaded();

    // 7. Render, then audio.
    for (std::size_t i = 0; i < systems_.size(); ++i)
        if (!skip(systems_[i])) systems_[i]->render();
    for (std::size_t i = 0; i < systems_.size(); ++i)
        if (!skip(systems_[i])) systems_[i]->updateAudio();
    replaying_ = false;
}

}  // namespace vt
