#pragma once
// Practice rides (rewinds) and watching the ride just finished.
//
// PRACTICE (Practice::on: the level selection's PRACTICE switch, or `--practice --level N`).
//   R, the pad's back or Y button, or the HUD's REWIND button takes the ride back 3 s; held, it
//   goes back another 3 s every 0.5 s, down to the start. While it is held the game stands still
//   (suspended) and a copy of the bike shows where the ride will go on from, over a trail of the
//   ride so far, with the time there. On release the level restarts in this process and the
//   attempt's recorded inputs (RideKeeper's recording) are replayed up to that frame as replayed
//   frames (simulation only: nothing drawn or heard, Engine.h), then the player rides on. A long
//   rewind is spread over drawn frames (kReplayPerFrame replayed frames in each, a fixed count so
//   that a recorded session plays back the same): between them the world is drawn as the replay
//   has it, with "REWIND  47%" and a bar filling (Engine::presentFrame), so the window never
//   stands frozen; the game itself does not run and ignores the player until the rewind is done.
//   R always rewinds in practice, also after a crash (where it would restart the level).
//   A practice ride is quiet (Practice.h): it pays and stores nothing, and a continue spends no
//   life.
// WATCH (the complete panel's WATCH button, any finished ride): the level restarts the same way
//   and re-rides the attempt's inputs at their recorded frame times, drawn and heard, with the
//   player's input ignored; it ends on its own complete panel, as the ride did. The back key
//   skips to that panel (a long rest of the ride is replayed over drawn frames, "SKIP  47%").
//   A watched ride is quiet too: nothing is paid, stored or counted twice.
//
// Why the replay comes out the same: the attempt's start is kept when its scene loads — the
// simulation clock (Time::Clock: scaled and fixed-step time, the steps owed, the time scale), the
// seeded random numbers and every class-wide field (ClassWideState) — and put back before the
// level reloads. The reload happens between frames and ends like a frame's scene load
// (Engine::loadSceneBetweenFrames), so every system sees the attempt begin as it did first.
//
// The cost of a rewind is the simulation of every frame up to the chosen one (bench/
// practice_bench.cpp measures it, and the longest drawn frame of a long rewind).
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "gameplay/BestRide.h"
#include "gameplay/ClassWideState.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/InputFrame.h"
#include "platform/loop/EngineSystem.h"
#include "platform/loop/Random.h"
#include "platform/loop/Time.h"

namespace vt {
class Engine;
class GameObject;
}  // namespace vt

class GamePlayDesign;
class RideKeeper;

class PracticeRide : public vt::EngineSystem {
public:
    static constexpr double kStepSeconds = 3.0;  // one press goes back this far
    static constexpr double kHoldRepeat = 0.5;   // held: another step after this long (real time)
    // Replayed frames per drawn frame of a long rewind (8 s of ride: some 20 ms at the ride's
    // speed here). A count, not a time budget: a recorded session must take as many drawn frames
    // to rewind when it is played back.
    static constexpr std::size_t kReplayPerFrame = 480;

    explicit PracticeRide(vt::Engine& engine);
    // Provides the system and its "practice" report section. Install it after the input backend:
    // it reads the frame's input in phase 1, before the behaviours.
    static void install(vt::Engine& engine);

    void pollInput() override;
    void sceneLoaded() override;
    void render() override;

    // The HUD's REWIND button (pressed, released), and a button that goes back one step per click
    // (the fail panel's: the panels step aside while the rewind is held, so none is held there).
    void setButtonHeld(bool held);
    void tapRewind();
    bool scrubbing() const { return scrubbing_; }
    // The frame the ride goes on from when the rewind is let go (frames of the attempt).
    std::size_t scrubTarget() const { return scrubTo_; }
    // Frames of the attempt recorded so far.
    std::size_t framesRidden() const;
    // Seconds of the attempt after `frames` frames.
    double secondsAt(std::size_t frames) const;

    // Between frames (not from inside a frame): restarts the level and replays the attempt's
    // first `frames` frames, then the player rides on. False (and a log line) when there is no
    // attempt to rewind or the level does not load.
    bool rewindNow(std::size_t frames);
    // A rewind let go by the player is under way over drawn frames; how far it is (0..1).
    bool rewinding() const { return pending_.active; }
    double rewindProgress() const;
    // Starts watching the attempt just ridden (from the next frame). False when there is none.
    bool watch();
    bool watching() const { return watching_; }

    int rewinds() const { return rewinds_; }
    nlohmann::json report() const;

private:
    struct AttemptStart {
        bool valid = false;
        int scene = -1;
        vt::Time::Clock clock;
        vt::Random random;
        ClassWideState statics;
    };
    struct Recorded {
        float dt;
        vt::InputFrame input;
    };

    // A rewind: the level restarted, then the recorded frames before the target replayed.
    struct PendingRewind {
        bool active = false;
        std::vector<Recorded> frames;
        std::size_t next = 0;
    };

    void beginAttempt(const vt::Time::Clock& clock, const vt::Random& random);
    bool restartAttempt();
    bool beginRewind(std::size_t frames);
    void replayRewind(std::size_t count);
    void finishRewind();
    void rewindFrame(float dt);
    void showProgress(const char* what, double progress);
    void hideProgress();
    std::vector<Recorded> recordedFrames(std::size_t count) const;
    const BestRide* recording() const;
    bool inPracticeLevel() const;
    void beginScrub();
    void stepBack();
    void endScrub();
    void showScrub();
    void hideLiveBike();
    void buildScrubView();
    void watchFrame(float dt);
    void skipWatch();
    bool skipStep();  // true when the watched ride has reached its end
    bool watchEnded() const;
    void endWatch();
    void showHud();

    vt::Engine& engine_;
    AttemptStart start_;
    vt::Ref<GamePlayDesign> attemptLevel_;  // the level controller of the attempt kept in start_
    vt::Time::Clock lastClock_;             // at the end of the last frame
    vt::Random lastRandom_;
    bool rewinding_ = false;
    int rewinds_ = 0;
    std::size_t lastRewindFrames_ = 0;
    PendingRewind pending_;

    bool buttonHeld_ = false;
    bool buttonPressed_ = false;  // pressed since the last frame
    bool scrubbing_ = false;
    std::size_t scrubFrom_ = 0;
    std::size_t scrubTo_ = 0;
    double heldFor_ = 0;
    std::optional<vt::Vec3> cameraAt_;  // the camera when the scrub began
    std::vector<vt::Ref<vt::GameObject>> scrubParts_;

    bool watching_ = false;
    bool watchLoaded_ = false;
    std::vector<Recorded> watchFrames_;
    std::size_t watchNext_ = 0;
    double watchTail_ = 0;    // seconds run after the recording ended
    bool watchPadB_ = false;  // pad B held in the player's previous frame
    bool skipping_ = false;   // the back key was pressed: the rest runs unseen, a share a frame
};
