#pragma once
// The "riding" section of the run report (--report): how the ride went, for tests, tools and
// replays.
//   {"bike": true, "distance": 212.4, "top_speed": 20.1, "score": 250, "back_flips": 1,
//    "front_flips": 1, "crashed": false, "controllable": true, "pose_hash": "9c1f..."}
// distance: metres along x that the live bike's frame is from where the first bike of the scene
// started; top_speed: the fastest frame speed seen at the end of any frame since the scene loaded
// (m/s); pose_hash: a hash of every scene object's name and world pose at report time, so two
// runs that must agree bit for bit can be compared in one value.
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/loop/EngineSystem.h"

namespace vt {
class Engine;
class World;
}  // namespace vt

class RidingReport : public vt::EngineSystem {
public:
    explicit RidingReport(vt::Engine& engine) : engine_(engine) {}

    // Registers the system and its report section.
    static RidingReport& install(vt::Engine& engine);

    nlohmann::json section() const;
    // Hash of the names and world poses of every object in the world, in hierarchy order.
    static std::uint64_t poseHash(const vt::World& world);

    // Sampled at the end of every frame, after everything moved.
    void render() override { sample(); }
    void sceneLoaded() override;

private:
    void sample();

    vt::Engine& engine_;
    bool haveStart_ = false;
    float startX_ = 0;
    float lastX_ = 0;
    float topSpeed_ = 0;
};
