#pragma once
// Runs the game: makes the engine, installs the backends, opens the start scene and drives
// frames until --frames, a stop condition or a quit; writes the --report JSON at the end.
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Options.h"
#include "platform/loop/Engine.h"
#include "platform/window/WindowModule.h"

namespace app {

class Runner {
public:
    explicit Runner(Options options);
    ~Runner();

    // Makes the engine and opens the start scene. False with a one-line error.
    bool init(std::string& error);
    // Runs until done; returns the process exit status.
    int run();
    // One frame of the run's frame time (headless: 1/fps; window: measured, capped).
    void step();
    // Headless runs stop early once this holds.
    void setStopCondition(std::function<bool(vt::Engine&)> fn) { stop_ = std::move(fn); }

    vt::Engine& engine() { return *engine_; }
    const Options& options() const { return options_; }
    nlohmann::json report() const;
    bool writeReport(std::string& error) const;

    // Hooks that later layers use to add per-run behaviour (replays, screenshots).
    std::function<void(Runner&)> afterFrame;
    // Gets the frame time the runner measured and returns the one to run (replays substitute theirs).
    std::function<float(float)> frameTime;
    // Run after the last frame, before the report; one that returns false (with its error line)
    // makes the run fail with exit status 1 (a recording that could not be written completely).
    std::vector<std::function<bool(std::string&)>> atExit;

private:
    Options options_;
    // Loads the window module while init() makes the engine and reads the settings (window runs).
    std::thread moduleLoader_;
    const vt::WindowModule* preloading_ = nullptr;  // that module (set by the thread), whose worker may run
    std::unique_ptr<vt::Engine> engine_;
    std::function<bool(vt::Engine&)> stop_;
    double lastTicks_ = 0;
};

// Resolves "--scene": a build index or a name (any letter case); -1 when unknown.
int resolveScene(vt::Engine& engine, const std::string& scene);

}  // namespace app
