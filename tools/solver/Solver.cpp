/*
 * Searches for controls that finish a level by changing the best plan at random, and records and
 * replays rides. A plan is a list of control bytes, each held for segmentFrames frames; solve
 * mutates it, rideAll rides the candidates in parallel and score ranks their outcomes. Candidate,
 * recording and replay rides run in forked children that answer through a pipe. The raw bytes of
 * an Outcome cross that pipe, followed by a 256-byte message, so writer and reader must keep the
 * same order and sizes; writeProof sends the message alone. Candidates that begin alike can share
 * one process for that stretch.
 */
#include "Solver.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace tools {
namespace {

// What is played past the end of a plan. Padding a plan with this value changes nothing in the
// ride, which mutate, controlsAt and firstDifference all rely on.
constexpr std::uint8_t kDefault = kThrottle;

// The simulation is counted at 60 frames a second: 2.5 seconds are 150 frames.
long long framesOf(double seconds) { return static_cast<long long>(std::llround(seconds * 60.0)); }

// A child process: rides, writes the outcome (and an error line) to the pipe, exits without
// running the parent's destructors.
[[noreturn]] void rideInChild(int fd, const RideTarget& target, const Plan& plan, const SolverOptions& options) {
    std::string error;
    Outcome o = ridePlan(target, plan, options, &error);
    // A fixed block, so the reader knows how many bytes to expect; a longer error is cut but keeps
    // its terminator.
    char msg[256] = {};
    std::snprintf(msg, sizeof msg, "%s", error.c_str());
    bool ok = write(fd, &o, sizeof o) == static_cast<ssize_t>(sizeof o) &&
              write(fd, msg, sizeof msg) == static_cast<ssize_t>(sizeof msg);
    close(fd);
    _exit(ok ? 0 : 1);
}

// A pipe may hand over fewer bytes than asked for, so this reads on until n have arrived. End of
// file before that gives false, which is how a parent notices that a child died without answering.
bool readAll(int fd, void* buf, std::size_t n) {
    auto* p = static_cast<char*>(buf);
    while (n > 0) {
        ssize_t r = read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

std::uint8_t randomControls(std::mt19937_64& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    std::uint8_t c = 0;
    if (u(rng) < 0.75) c |= kThrottle;
    if (u(rng) < 0.08) c |= kBrake;
    // One draw decides the lean, so back and forward are never set together: 30% back, 30%
    // forward, 40% neither.
    const double lean = u(rng);
    if (lean < 0.3)
        c |= kLeanBack;
    else if (lean < 0.6)
        c |= kLeanForward;
    if (u(rng) < 0.08) c |= kJump;
    if (u(rng) < 0.08) c |= kBoost;
    return c;
}

// Returns a changed copy of `best`. `focus` is the segment where the ride should go differently,
// and `stagnation` counts the generations without an improvement.
Plan mutate(const Plan& best, long long focus, int stagnation, std::mt19937_64& rng) {
    Plan p = best;
    // Leaves eight segments from the focus on, so the run of up to four written below fits even
    // when it starts right at the focus.
    if (static_cast<long long>(p.size()) < focus + 8) p.resize(static_cast<std::size_t>(focus + 8), kDefault);
    // Mostly just before the failure; further back the longer nothing improves.
    std::geometric_distribution<int> back(std::max(0.05, 0.3 / (1.0 + stagnation / 8.0)));
    // The distance back is geometric. Without stagnation p is 0.3 and the mean about 2.3 segments;
    // after 8 fruitless generations p is 0.15 and the mean about 5.7. From 40 on p stays at 0.05,
    // a mean of 19.
    const long long start = std::max<long long>(0, focus - back(rng));
    const int len = 1 + static_cast<int>(rng() % 4);
    for (long long k = start; k < start + len && k < static_cast<long long>(p.size()); ++k)
        p[static_cast<std::size_t>(k)] = randomControls(rng);
    // In 15% of the candidates one earlier segment changes too, which can alter the approach to
    // the trouble spot. The focus > 0 test also keeps the modulo from dividing by zero.
    if (rng() % 100 < 15 && focus > 0)
        p[static_cast<std::size_t>(rng() % static_cast<std::uint64_t>(focus))] = randomControls(rng);
    return p;
}

// The result is a segment index, not a frame. Missing entries compare as kDefault, so a plan and
// its padded copy count as equal, and equal plans give the longer length.
long long firstDifference(const Plan& a, const Plan& b) {
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint8_t ca = k < a.size() ? a[k] : kDefault, cb = k < b.size() ? b[k] : kDefault;
        if (ca != cb) return static_cast<long long>(k);
    }
    return static_cast<long long>(n);
}

}  // namespace

// With 15 frames per segment, frame 44 falls in segment 2. segmentFrames must not be zero.
std::uint8_t controlsAt(const Plan& plan, long long frame, int segmentFrames) {
    const long long k = frame / segmentFrames;
    return k < static_cast<long long>(plan.size()) ? plan[static_cast<std::size_t>(k)] : kDefault;
}

namespace {
const char* kStarTags[3] = {"star1", "star2", "star3"};
}

// Star positions are noted before the first step, while the stars are still in the world. On
// failure `over` is set, so a later advance rides nothing and the broken outcome can still be
// passed on.
bool RideLoop::begin(const RideTarget& target, std::string& error) {
    if (ride.start(target, error)) {
        for (int i = 0; i < 3; ++i)
            if (vt::GameObject* s = ride.engine().world().findWithTag(kStarTags[i]))
                starX[i] = s->transform().position().x;
        return true;
    }
    o.failed = o.broken = true;
    over = true;
    return false;
}

// Rides on from where the last call stopped, as the frame counter and progress marks live in the
// object. That lets a shared prefix be ridden with one plan and the rest with another.
void RideLoop::advance(const Plan& plan, long long untilFrame, const SolverOptions& options) {
    const long long stuckFrames = framesOf(options.stuckSeconds);
    untilFrame = std::min(untilFrame, framesOf(options.maxRideSeconds));
    for (; !over && frame < untilFrame; ++frame) {
        const long long f = frame;
        ride.step(controlsAt(plan, f, options.segmentFrames));
        RideStatus s = ride.status();
        if (options.trace && f % 30 == 0)
            std::fprintf(stderr, "    frame %lld: x %.2f y %.2f speed %.1f %s%s\n", f, s.x, s.y, s.speed,
                         controlsName(controlsAt(plan, f, options.segmentFrames)).c_str(),
                         s.upsideDown ? " upside down" : "");
        // The zero-based index of the last frame ridden, so a ride's length is endFrame + 1.
        o.endFrame = f;
        o.stars = s.stars;
        o.maxX = std::max(o.maxX, s.x);
        // Keeps the first frame at which the bike was level with each star, whether it took the
        // star or not; finish sorts out which were missed.
        for (int i = 0; i < 3; ++i)
            if (starPassed[i] < 0 && s.x >= starX[i]) starPassed[i] = f;
        // Tested before failure, so a ride that reports both in one frame counts as finished.
        if (s.finished) {
            o.finished = over = true;
        } else if (s.failed) {
            o.failed = over = true;
        } else if (s.x > progressX + 0.25f) {
            // The mark moves only after more than 0.25 m of new ground, so rocking in place does
            // not reset the stuck timer while slow progress still does.
            progressX = s.x;
            lastProgress = f;
        } else if (f - lastProgress > stuckFrames) {
            // Stuck: the ride ends with neither finished nor failed set.
            over = true;
        }
    }
    // Only the overall time limit ends the ride here. Stopping at a smaller untilFrame leaves
    // `over` false, so the ride can be continued.
    if (frame >= framesOf(options.maxRideSeconds)) over = true;
    if (over) finish();
}

// A star that was passed but can still be found by its tag counts as missed. The earliest such
// frame is kept, or -1 when there is none.
void RideLoop::finish() {
    o.missedStarFrame = -1;
    // A ride that never started has no world to search.
    if (o.broken) return;
    long long best = -1;
    for (int i = 0; i < 3; ++i)
        if (starPassed[i] >= 0 && ride.engine().world().findWithTag(kStarTags[i]) && (best < 0 || starPassed[i] < best))
            best = starPassed[i];
    o.missedStarFrame = best;
}

Outcome ridePlan(const RideTarget& target, const Plan& plan, const SolverOptions& options, std::string* error) {
    RideLoop loop;
    std::string err;
    if (!loop.begin(target, err)) {
        if (error) *error = err;
        return loop.o;
    }
    loop.advance(plan, framesOf(options.maxRideSeconds), options);
    return loop.o;
}

// Puts finished rides above unfinished ones. Finishing at frame 1800 with 2 stars gives
// 10,198,200, so a star outweighs 100,000 frames of speed. An unfinished ride that took 1 star and
// reached x 140 scores just over 1140. Without wantStars the stars count for nothing.
double score(const Outcome& o, bool wantStars) {
    const double stars = wantStars ? o.stars : 0;
    if (o.finished) return 1e7 + stars * 1e5 - static_cast<double>(o.endFrame);
    // Further is better; at the same x, the ride that lasted longer learned more.
    return stars * 1e3 + o.maxX + 1e-6 * static_cast<double>(o.endFrame);
}

namespace {

// Every plan shares its first `prefixFrames` frames of controls: one process rides them once and
// forks a child per plan from there, so a long course is not ridden from the start every time.
// Forked children continue the very same simulation, so the outcomes equal fresh rides.
std::vector<Outcome> rideFromSharedPrefix(const RideTarget& target, const std::vector<Plan>& plans,
                                          long long prefixFrames, const SolverOptions& options, std::string* errorOut) {
    // Each plan has its own pipe, opened before the fork so that every ride process inherits it.
    // The index ties the answer to the plan.
    std::vector<Outcome> out(plans.size());
    std::vector<std::array<int, 2>> pipes(plans.size());
    for (auto& p : pipes)
        if (pipe(p.data()) != 0) {
            for (Outcome& o : out) o.failed = o.broken = true;
            return out;
        }
    // Text still waiting in the stdio buffers would be copied into the child and could come out
    // twice.
    std::fflush(nullptr);
    pid_t zygote = fork();
    if (zygote == 0) {
        for (auto& p : pipes) close(p[0]);
        RideLoop loop;
        std::string err;
        // A failed start needs no branch: advance then does nothing, and each child sends the
        // broken outcome together with `err`.
        loop.begin(target, err);
        // Any of the plans would do, as they agree up to prefixFrames.
        loop.advance(plans[0], prefixFrames, options);
        const std::size_t jobs = static_cast<std::size_t>(std::max(1, options.jobs));
        std::size_t running = 0;
        for (std::size_t i = 0; i < plans.size(); ++i) {
            // With all job slots taken, waits for one child to end before forking the next.
            if (running >= jobs && wait(nullptr) > 0) --running;
            pid_t pid = fork();
            if (pid == 0) {
                // The child owns a copy of the whole simulation, standing at the end of the
                // prefix, and rides on with its own plan.
                loop.advance(plans[i], framesOf(options.maxRideSeconds), options);
                char msg[256] = {};
                std::snprintf(msg, sizeof msg, "%s", err.c_str());
                bool ok = write(pipes[i][1], &loop.o, sizeof loop.o) == static_cast<ssize_t>(sizeof loop.o) &&
                          write(pipes[i][1], msg, sizeof msg) == static_cast<ssize_t>(sizeof msg);
                _exit(ok ? 0 : 1);
            }
            if (pid > 0) ++running;
        }
        while (running > 0 && wait(nullptr) > 0) --running;
        // _exit runs no destructors: the data directory the children shared (with the best ride
        // each finish wrote, megabytes) would stay behind, one per generation.
        std::error_code ec;
        // Must come after the waits above, since the children use this directory while they ride.
        std::filesystem::remove_all(loop.ride.dataDir(), ec);
        _exit(0);
    }
    // The parent's own write ends must go, or a read from a dead child would wait forever instead
    // of seeing end of file.
    for (auto& p : pipes) close(p[1]);
    for (std::size_t i = 0; i < plans.size(); ++i) {
        char msg[256] = {};
        if (zygote < 0 || !readAll(pipes[i][0], &out[i], sizeof out[i]) || !readAll(pipes[i][0], msg, sizeof msg)) {
            // A read that broke off may have filled part of the outcome, so it is reset before
            // being marked broken.
            out[i] = Outcome{};
            out[i].failed = out[i].broken = true;
        }
        if (msg[0] && errorOut && errorOut->empty()) *errorOut = msg;
        close(pipes[i][0]);
    }
    // Collects the exit status, so no zombie process is left per generation.
    if (zygote > 0) waitpid(zygote, nullptr, 0);
    return out;
}

}  // namespace

// Outcomes come back in plan order, whatever order the rides end in. With a prefix of 0, each plan
// is ridden from the start in its own process.
std::vector<Outcome> rideAll(const RideTarget& target, const std::vector<Plan>& plans, const SolverOptions& options,
                             std::string* errorOut, long long prefixFrames) {
    if (prefixFrames > 0 && !plans.empty()) return rideFromSharedPrefix(target, plans, prefixFrames, options, errorOut);
    std::vector<Outcome> out(plans.size());
    std::map<pid_t, std::pair<std::size_t, int>> running;  // pid -> (plan, read end)
    std::size_t next = 0;
    // Waits for one child and stores its answer. False means waitpid failed, which ends the loop
    // below; a pid that is not in `running` is ignored.
    auto reap = [&] {
        int status = 0;
        pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) return false;
        auto it = running.find(pid);
        if (it == running.end()) return true;
        auto [index, fd] = it->second;
        Outcome o;
        char msg[256] = {};
        // The child has already exited, but its bytes stay in the pipe until they are read.
        if (!readAll(fd, &o, sizeof o) || !readAll(fd, msg, sizeof msg)) {
            o = Outcome{};
            o.failed = o.broken = true;
        }
        if (msg[0] && errorOut && errorOut->empty()) *errorOut = msg;
        close(fd);
        out[index] = o;
        running.erase(it);
        return true;
    };
    const std::size_t jobs = static_cast<std::size_t>(std::max(1, options.jobs));
    // Fills the free job slots first and waits for a child only when they are full or no plan is
    // left.
    while (next < plans.size() || !running.empty()) {
        if (next < plans.size() && running.size() < jobs) {
            int fds[2];
            if (pipe(fds) != 0) {
                out[next++].failed = true;
                continue;
            }
            std::fflush(nullptr);
            pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                rideInChild(fds[1], target, plans[next], options);
            }
            // Lets readAll see end of file if the child dies, and keeps later children from
            // inheriting this write end.
            close(fds[1]);
            if (pid < 0) {
                close(fds[0]);
                out[next++].failed = true;
                continue;
            }
            // The outcome is small: the child's writes never block on a full pipe.
            running[pid] = {next++, fds[0]};
            continue;
        }
        if (!reap()) break;
    }
    return out;
}

// Keeps one best plan and tries a generation of changed copies of it, moving on only when one
// scores better. The ride of the starting plan sets the first mark to beat.
SolverResult solve(const RideTarget& target, const SolverOptions& options, const Plan* start) {
    SolverResult r;
    std::mt19937_64 rng(options.seed);
    // By default two candidates per job, but at least 8: 3 jobs give 8 candidates and 6 jobs give
    // 12.
    const int lambda = options.lambda > 0 ? options.lambda : std::max(8, 2 * options.jobs);
    auto say = [&](const std::string& line) {
        if (options.progress) options.progress(line);
    };

    r.plan = start && !start->empty() ? *start : Plan(8, kDefault);
    std::string firstError;
    r.outcome = rideAll(target, {r.plan}, options, &firstError)[0];
    // A course that cannot start would fail for every plan, so the search ends here.
    if (r.outcome.broken) {
        r.error = "the course does not start: " + firstError;
        return r;
    }
    r.evaluations = 1;
    double best = score(r.outcome, options.wantStars);
    int stagnation = 0;
    auto done = [&] { return r.outcome.finished && (!options.wantStars || r.outcome.stars >= 3); };
    // The budget is checked between generations, so the last one may go past it: at 999 of 1000
    // rides with 8 candidates, the count ends at 1007.
    while (!done() && r.evaluations < options.maxEvaluations) {
        const long long endSegment = r.outcome.endFrame / options.segmentFrames;
        std::vector<Plan> plans;
        for (int i = 0; i < lambda; ++i) {
            // A finished ride that still lacks stars is changed where it passed the first star it
            // missed (or anywhere, when it never got that far).
            long long focus = endSegment;
            if (r.outcome.finished)
                focus = r.outcome.missedStarFrame >= 0 && rng() % 4 != 0
                            ? r.outcome.missedStarFrame / options.segmentFrames
                            : static_cast<long long>(rng() % static_cast<std::uint64_t>(endSegment + 1));
            plans.push_back(mutate(r.plan, focus, stagnation, rng));
        }
        // The frames every candidate rides alike (and the best ride was still going through).
        long long same = r.outcome.endFrame;
        // The shortest stretch shared by all candidates. If they first differ from the best plan
        // at segments 12 and 9, with 15 frames each, the prefix is 135 frames. Starting from
        // endFrame keeps it within what the best ride covered.
        for (const Plan& p : plans) same = std::min(same, firstDifference(p, r.plan) * options.segmentFrames);
        // The shared process is used only for a prefix of more than 60 frames; otherwise each
        // candidate rides from the start.
        auto outcomes = rideAll(target, plans, options, nullptr, same > 60 ? same : 0);
        r.evaluations += static_cast<long long>(plans.size());
        // An index past the end means that no candidate was better.
        std::size_t pick = outcomes.size();
        double pickScore = best;
        // Once it finishes, only another star counts: a quicker ride with as few stars would only
        // move the place the search looks at.
        const bool huntingStars = options.wantStars && r.outcome.finished;
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            const double s = score(outcomes[i], options.wantStars);
            if (huntingStars && !(outcomes[i].finished && outcomes[i].stars > r.outcome.stars)) continue;
            // Strictly better only: a tie keeps the old plan and counts as stagnation.
            if (s > pickScore) {
                pickScore = s;
                pick = i;
            }
        }
        if (pick == outcomes.size()) {
            // Makes the next mutations reach further back from the focus.
            ++stagnation;
            continue;
        }
        stagnation = 0;
        best = pickScore;
        r.plan = plans[pick];
        r.outcome = outcomes[pick];
        // Segments past the end of the ride never ran: drop them so the plan stays short.
        const std::size_t used = static_cast<std::size_t>(r.outcome.endFrame / options.segmentFrames + 1);
        // With 15 frames per segment, a ride ending at frame 449 used segments 0 to 29, so 30 are
        // kept.
        if (r.plan.size() > used) r.plan.resize(used);
        char line[200];
        std::snprintf(line, sizeof line, "%lld rides: %s at x %.1f after %.1f s%s", r.evaluations,
                      r.outcome.finished ? "finished" : (r.outcome.failed ? "failed" : "stopped"), r.outcome.maxX,
                      static_cast<double>(r.outcome.endFrame + 1) / 60.0,
                      options.wantStars ? (", " + std::to_string(r.outcome.stars) + " stars").c_str() : "");
        say(line);
    }
    // Finishing is enough, even if wantStars was set and stars are still missing; callers who need
    // them look at outcome.stars.
    r.found = r.outcome.finished;
    if (!r.found) {
        char line[200];
        std::snprintf(line, sizeof line, "no finishing ride in %lld rides (best reached x %.1f)", r.evaluations,
                      r.outcome.maxX);
        r.error = line;
    }
    return r;
}

// Rides the plan once more in a child and records it to `path`. True means that the ride finished
// and the recording was completed.
bool writeProof(const RideTarget& target, const Plan& plan, const SolverOptions& options, const std::string& path,
                std::string& error) {
    std::error_code ec;
    const auto dir = std::filesystem::path(path).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    int fds[2];
    if (pipe(fds) != 0) {
        error = "cannot start the recording ride";
        return false;
    }
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string err;
        Ride ride;
        // Recording starts before the first step, so that it covers the ride from its beginning.
        bool ok = ride.start(target, err) && ride.record(path, err);
        bool finished = false;
        for (long long f = 0; ok && f < framesOf(options.maxRideSeconds); ++f) {
            ride.step(controlsAt(plan, f, options.segmentFrames));
            RideStatus s = ride.status();
            if (s.finished || s.failed) {
                finished = s.finished;
                // A few more frames so a replay ends with the rider over the line, not on it.
                for (int k = 0; k < 5 && finished; ++k) ride.step(0);
                break;
            }
        }
        // Runs for a ride that did not finish too; the exit status below still reports that as a
        // failure.
        if (ok && !ride.finishRecording(err)) ok = false;
        if (ok && !finished) err = "the recorded ride did not finish";
        char msg[256] = {};
        std::snprintf(msg, sizeof msg, "%s", err.c_str());
        ssize_t n = write(fds[1], msg, sizeof msg);
        close(fds[1]);
        std::error_code ec;
        std::filesystem::remove_all(ride.dataDir(), ec);
        _exit(n == static_cast<ssize_t>(sizeof msg) && ok && finished ? 0 : 1);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        error = "cannot start the recording ride";
        return false;
    }
    char msg[256] = {};
    bool got = readAll(fds[0], msg, sizeof msg);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit status decides about success; the message only explains a failure.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    error = got && msg[0] ? msg : "the recording ride stopped unexpectedly";
    return false;
}

// Plays a recorded replay in a child and fills `out`. True means only that the replay could be
// played: whether it reached the finish is in out.finished.
bool rideReplay(const RideTarget& target, const std::string& path, Outcome& out, std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = "cannot start the replay ride";
        return false;
    }
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Outcome o;
        std::string err;
        auto replay = app::readReplay(path, err);
        Ride ride;
        if (replay && ride.startReplay(target, *replay, err)) {
            while (ride.stepReplay()) {
                RideStatus s = ride.status();
                o.maxX = std::max(o.maxX, s.x);
                o.stars = s.stars;
                o.endFrame = s.frames;
                // A failure sticks: a finish reported in the same step or later no longer counts.
                if (s.failed) o.failed = true;
                if (s.finished && !o.failed) o.finished = true;
            }
        } else {
            o.broken = true;
        }
        char msg[256] = {};
        std::snprintf(msg, sizeof msg, "%s", err.c_str());
        bool ok = write(fds[1], &o, sizeof o) == static_cast<ssize_t>(sizeof o) &&
                  write(fds[1], msg, sizeof msg) == static_cast<ssize_t>(sizeof msg);
        close(fds[1]);
        std::error_code ec;
        std::filesystem::remove_all(ride.dataDir(), ec);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        error = "cannot start the replay ride";
        return false;
    }
    char msg[256] = {};
    bool got = readAll(fds[0], &out, sizeof out) && readAll(fds[0], msg, sizeof msg);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // `broken` covers a replay that could not be read or started; `got` is false when the child
    // died before sending both parts.
    if (!got || out.broken) {
        error = got && msg[0] ? msg : "the replay ride stopped unexpectedly";
        return false;
    }
    return true;
}

// Takes the controls at the first frame of each segment, so changes within a segment are lost.
// With 15 frames per segment, 100 recorded frames give 7 entries, from frames 0 to 90.
// segmentFrames must be positive, or the loop would not advance.
Plan planFromReplay(const app::Replay& replay, int segmentFrames) {
    Plan p;
    for (std::size_t f = 0; f < replay.frames.size(); f += static_cast<std::size_t>(segmentFrames))
        p.push_back(controlsOf(replay.frames[f].input));
    return p;
}

}  // namespace tools
