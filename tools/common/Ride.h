#pragma once
// One headless ride for the tools: the game's own runner (so a level starts exactly as
// `vantrel --level N --bike B` starts it), driven frame by frame with the player's keys, watched
// for the end of the ride, and optionally written down as a replay.
//
// What "finished" means lives in one place, Ride::status(): in the level scene the level
// controller's phase is "finished" (what the report's "level" section says) and the rider has
// not crashed; in a fixture scene (tests), the bike's
// frame passed the x of the object tagged "Finish" without a crash, and a bike on its back has
// crashed. Falling 5 m below the lowest solid thing of the course fails every ride.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "HeadlessWorld.h"
#include "ReplayFile.h"
#include "Runner.h"
#include "platform/scene/FieldCodec.h"

namespace vt {
class ScriptedInput;
}

namespace tools {

// The controls of one frame, as bits: what the player holds.
enum Control : std::uint8_t {
    kThrottle = 1,
    kBrake = 2,
    kLeanBack = 4,
    kLeanForward = 8,
    kJump = 16,
    kBoost = 32,
};
constexpr int kControlBits = 6;
std::string controlsName(std::uint8_t c);  // "throttle+back", "none"
// The controls an input frame holds.
std::uint8_t controlsOf(const vt::InputFrame& frame);

struct RideTarget {
    std::string contentDir;  // empty: the build's content folder
    std::string scene = "scene2";
    int level = -1;
    int bike = -1;
    unsigned long long seed = 1;
    // A scene that is not in the build list (test fixtures): loaded in place of `scene`.
    std::optional<vt::Json> fixture;
    std::string label;  // names the ride in lines and replay headers
};

struct RideStatus {
    bool finished = false;
    bool failed = false;  // crashed, fell off the course or the level failed
    bool crashed = false;
    int stars = 0;
    float x = 0, y = 0;  // the bike's frame
    float speed = 0;
    bool upsideDown = false;  // the frame's up axis points down
    long long frames = 0;
};

class Ride {
public:
    Ride();
    ~Ride();
    Ride(const Ride&) = delete;
    Ride& operator=(const Ride&) = delete;

    // False with a one-line error.
    bool start(const RideTarget& target, std::string& error);
    // Plays a recorded replay instead of live controls (its frame times too).
    bool startReplay(const RideTarget& target, const app::Replay& replay, std::string& error);
    // Writes every frame from now on to a replay file.
    bool record(const std::string& path, std::string& error);
    bool finishRecording(std::string& error);

    // Holds `controls` for the next frame and runs it.
    void step(std::uint8_t controls);
    // Runs the next recorded frame (startReplay); false when the replay is over.
    bool stepReplay();
    RideStatus status() const;
    vt::Engine& engine() { return runner_->engine(); }
    // The ride's private data directory (a forked child that ends with _exit removes it itself).
    const std::string& dataDir() const { return data_.path(); }
    app::Runner& runner() { return *runner_; }

private:
    bool open(const RideTarget& target, std::string& error);
    void hold(std::uint8_t controls);

    TempDir data_;
    RideTarget target_;
    std::unique_ptr<app::Runner> runner_;
    vt::ScriptedInput* input_ = nullptr;
    std::uint8_t held_ = 0;
    float finishX_ = 1e30f;
    float floorY_ = -1e30f;  // below this the bike fell off the course
    bool floorKnown_ = false;
    std::unique_ptr<app::ReplayWriter> writer_;
    std::vector<float> replayDts_;
    std::size_t replayNext_ = 0;
    long long frames_ = 0;
};

}  // namespace tools
