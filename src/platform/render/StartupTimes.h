#pragma once
// When the window presented its first frames: the first frame of the run and the first two of
// each scene after a load, in ms since the process started (LaunchClock). The report's `startup`
// section carries them; bench/startup.py reads them. Measuring only, never game logic.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vt {

class StartupTimes {
public:
    struct Scene {
        std::string name;
        double requestedMs = -1;  // the last present before the load: the frame that carried it out began
        double firstMs = -1;      // the scene built and drawn
        double secondMs = -1;     // its start calls and first own frame
    };

    // A scene load was carried out in the frame now running.
    void sceneLoaded(const std::string& name);
    // A frame was presented, showing scene `name`.
    void presented(const std::string& name);

    double firstFrameMs() const { return firstMs_; }
    const std::vector<Scene>& scenes() const { return scenes_; }
    nlohmann::json toJson() const;

    // Only the first loads of a run are kept: a long session must not grow the list.
    static constexpr std::size_t kMaxScenes = 16;

private:
    double firstMs_ = -1;
    double lastPresentMs_ = -1;
    bool pending_ = false;
    std::vector<Scene> scenes_;
};

}  // namespace vt
