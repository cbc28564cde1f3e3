#pragma once
// Keeps the player's best ride per level and shows it as a ghost.
//
// Every attempt at a level in the gameplay scene is recorded from its first frame: frame time,
// input and the pose of each drawn part of the bike and rider. At the finish, a ride faster than
// the stored best replaces it (BestRide.h). Passing a signal post takes a split time and compares
// it with the best ride's split at the same post.
//
// With the "ghosts" setting on (1), each split shows in the HUD for a moment (green ahead of the
// best, red behind), the complete panel gets a line with the time against the best ("new best"
// when it is one), and an attempt at a level with a stored best ride of the same
// bike shows that ride as see-through copies of the bike's drawn parts, frame for frame in step
// with this attempt (both start at the scene's first frame, so both countdowns match). The copies
// carry renderers only: no bodies, colliders or triggers, so the player's ride cannot feel them.
//
// The file is written on a thread of its own (packing, compressing, fsync): a new best never
// holds up a frame. The next attempt's read of the file waits for it.
//
// Why the ghost replays stored poses instead of running a second simulation in this process: the
// riding and level code keep class-wide state (scores, stars, the finish flag), which a second
// world would overwrite under the player. The poses were produced by the simulation of exactly the
// stored inputs, and a headless `--replay` of the file reproduces them bit for bit (tested).
#include <array>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/BestRide.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/loop/EngineSystem.h"

namespace vt {
class Engine;
class GameObject;
class MeshRenderer;
}  // namespace vt

class RideKeeper : public vt::EngineSystem {
public:
    static constexpr const char* kGhostsKey = "ghosts";
    static constexpr float kGhostAlpha = 0.35f;
    static constexpr double kSplitSeconds = 2.5;  // how long a split stays in the HUD

    explicit RideKeeper(vt::Engine& engine) : engine_(engine) {}
    ~RideKeeper() override;
    // Provides the keeper and its "ride" report section.
    static void install(vt::Engine& engine);

    // Off: no best ride is read from or written to the data directory (the ride is still
    // recorded in memory). For tools that ride thousands of throwaway attempts in a temporary
    // directory nobody keeps. On by default.
    void setKeepsFiles(bool on) { keepsFiles_ = on; }
    bool keepsFiles() const { return keepsFiles_; }
    // Waits until a best ride being written is on disk (logging a failure). For callers that read
    // the file straight after a finish; the keeper itself waits before it reads.
    void flushWrites();

    void sceneLoaded() override;
    void render() override;

    struct Split {
        double time = 0;
        std::optional<double> diff;  // against the best ride at the same post; negative is ahead
    };
    const std::vector<Split>& splits() const { return splits_; }
    bool ghostShown() const { return !ghostParts_.empty(); }
    // This attempt as recorded so far (every frame until the finish): what a rewind replays.
    const BestRide& recording() const { return *ride_; }
    // Where the ghost's parts are drawn now (empty without a ghost, or once its ride ended).
    std::vector<RidePose> ghostPose() const;
    nlohmann::json report() const;

private:
    void beginAttempt();
    void recordFrame();
    void takeSplit(double now);
    void finish(double now);
    void showSplit(const Split& s);
    void showResult();
    void buildGhost();
    void moveGhost();
    std::vector<vt::MeshRenderer*> drawnParts() const;
    std::string dataDir() const;
    void collectWrite(bool wait);
    // What the ghost and the splits use of a kept best ride.
    struct KeptRide {
        int bike = 0;
        double time = 0;
        std::vector<double> splits;
        std::vector<std::vector<RidePose>> poses;  // per frame
    };
    std::shared_ptr<const KeptRide> readBest(const std::string& file, std::string& error);

    vt::Engine& engine_;
    bool sawStart_ = false;   // the scene open at the first frame was looked at
    bool active_ = false;     // an attempt at a level is being recorded
    bool loadedNow_ = false;  // the scene loaded this frame: its first frame is the next one
    // This attempt's recording; shared with the writer of a new best (read only after the finish).
    std::shared_ptr<BestRide> ride_ = std::make_shared<BestRide>();
    std::shared_ptr<const KeptRide> best_;  // the kept best ride, shared with cache_
    double goTime_ = -1;                    // scaled time when the attempt began
    std::size_t frame_ = 0;                 // frames of this attempt so far
    std::optional<vt::Vec3> lastPost_;      // the signal post passed last
    std::vector<Split> splits_;
    bool finished_ = false;
    bool newBest_ = false;
    std::optional<double> previousBest_;
    // The rig's drawn parts as found at the attempt's first frame, recorded in that order all
    // through: a bike carried off (parented to a vehicle) keeps its parts, not the vehicle's.
    std::vector<vt::Ref<vt::GameObject>> recordedParts_;
    std::vector<vt::Ref<vt::GameObject>> ghostParts_;
    bool ghostWanted_ = false;
    bool showTimes_ = false;  // the setting is on: splits in the HUD, the best on the results
    vt::Ref<vt::GameObject> splitText_;
    double splitHideAt_ = -1;
    bool keepsFiles_ = true;
    std::future<std::string> writing_;  // the error of the write in flight, empty on success
    struct ReadCache {
        std::string file;
        std::array<long long, 5> stamp{};  // device, inode, size, modification time
        std::shared_ptr<const KeptRide> ride;
        std::string error;
    } cache_;  // the best ride file as last read, while it stays the same file
};
