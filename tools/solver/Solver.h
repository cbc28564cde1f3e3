#pragma once
// The solver: searches the player's controls, held in segments of a few frames, for a ride that
// finishes a level (and, when asked, takes all three stars), and writes it as a replay.
//
// Search: a (1 + lambda) evolution that mutates the segments just before where the best ride so
// far failed (crash, fall, stuck) and keeps a child only when it rides further, or finishes
// sooner or with more stars. Each candidate rides in its own forked process (the game keeps
// class-wide state, so one ride per process), up to `jobs` at once; the frames that all
// candidates of a generation ride alike are ridden once, by a process that then forks one child
// per candidate. Candidates are made and ranked in a fixed order, so the result depends on the
// seed only, never on timing or the number of processes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Ride.h"

namespace tools {

using Plan = std::vector<std::uint8_t>;  // controls per segment; past the end: throttle

struct SolverOptions {
    int segmentFrames = 12;  // 0.2 s at 60 frames a second
    int jobs = 1;            // rides at once
    int lambda = 0;          // candidates per generation; 0: 2 per job, at least 8
    long long maxEvaluations = 4000;
    double maxRideSeconds = 240;  // a ride longer than this is cut off
    double stuckSeconds = 6;      // no progress for this long ends a ride
    bool wantStars = false;       // keep searching until all three stars are taken too
    std::uint64_t seed = 1;
    bool trace = false;                                // every half second of each ride to stderr (debugging a course)
    std::function<void(const std::string&)> progress;  // one line per improvement (may be empty)
};

// How one candidate rode. Plain data: it crosses a pipe from the ride's process.
struct Outcome {
    bool finished = false;
    bool failed = false;
    bool broken = false;  // the ride could not even start (or its process died)
    int stars = 0;
    float maxX = -1e30f;
    long long endFrame = 0;          // the frame the ride ended in (finish, failure, stuck, cut off)
    long long missedStarFrame = -1;  // when the bike passed the first star it did not take
};

struct SolverResult {
    bool found = false;
    Plan plan;
    Outcome outcome;
    long long evaluations = 0;
    std::string error;
};

// A ride that can be stopped at a frame and continued (also in a forked copy of the process).
struct RideLoop {
    Ride ride;
    Outcome o;
    float progressX = -1e30f;
    long long lastProgress = 0;
    long long frame = 0;  // the next frame to ride
    bool over = false;
    float starX[3] = {1e30f, 1e30f, 1e30f};  // "star1".."star3"
    long long starPassed[3] = {-1, -1, -1};
    // Fills missedStarFrame from which stars are still there.
    void finish();
    bool begin(const RideTarget& target, std::string& error);
    // Rides frames until `untilFrame` (exclusive) or the end of the ride.
    void advance(const Plan& plan, long long untilFrame, const SolverOptions& options);
};

// The controls of frame f under a plan.
std::uint8_t controlsAt(const Plan& plan, long long frame, int segmentFrames);
// Rides one plan in this process (fresh class-wide state is the caller's business).
Outcome ridePlan(const RideTarget& target, const Plan& plan, const SolverOptions& options,
                 std::string* error = nullptr);
// Larger is better: finishing beats everything, then stars (when wanted), then less time; a ride
// that does not finish counts its furthest x.
double score(const Outcome& o, bool wantStars);
// Rides every plan in its own process, `jobs` at a time; outcomes in the plans' order.
// The first error line of a ride that could not start goes to errorOut. With prefixFrames > 0,
// every plan has the same controls before that frame: those are ridden once and shared.
std::vector<Outcome> rideAll(const RideTarget& target, const std::vector<Plan>& plans, const SolverOptions& options,
                             std::string* errorOut = nullptr, long long prefixFrames = 0);

// Starts from `start` (an earlier proof, say) instead of plain throttle when given.
SolverResult solve(const RideTarget& target, const SolverOptions& options, const Plan* start = nullptr);
// The controls a replay holds at the first frame of each segment (exact for the solver's own
// replays, whose controls only change at segment starts).
Plan planFromReplay(const app::Replay& replay, int segmentFrames);

// Rides the plan once more in its own process and records it. False with a one-line error (also
// when the recorded ride does not finish).
bool writeProof(const RideTarget& target, const Plan& plan, const SolverOptions& options, const std::string& path,
                std::string& error);

// Plays a replay file on the target in its own process; false with a one-line error when it cannot
// be played. `out` says how the ride went (finished, failed, stars, furthest x).
bool rideReplay(const RideTarget& target, const std::string& path, Outcome& out, std::string& error);

}  // namespace tools
