#include "gameplay/PracticeRide.h"

#include <algorithm>
#include <cstdio>

#include "frontend/MainMenu.h"
#include "gameplay/GamePlayDesign.h"
#include "gameplay/Practice.h"
#include "gameplay/RideKeeper.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

constexpr const char* kLevelScene = "scene2";
constexpr int kPadB = 1;
constexpr int kPadY = 3;
constexpr int kPadBack = 6;
constexpr std::size_t kTrailEvery = 30;  // frames between two marks of the trail
constexpr double kWatchTailLimit = 10;   // seconds a watched ride may run on for its panel

// What the player goes on doing after the last recorded frame: the same keys and fingers held,
// nothing newly pressed or let go.
vt::InputFrame heldFrom(vt::InputFrame f) {
    f.down.reset();
    f.up.reset();
    std::vector<vt::Touch> held;
    for (vt::Touch t : f.touches)
        if (t.phase != vt::TouchPhase::Ended && t.phase != vt::TouchPhase::Cancelled) {
            t.phase = vt::TouchPhase::Stationary;
            t.deltaPosition = {0, 0};
            held.push_back(t);
        }
    f.touches = std::move(held);
    return f;
}

std::string clockText(double seconds) {
    char b[32];
    int m = static_cast<int>(seconds / 60);
    std::snprintf(b, sizeof b, "%d:%05.2f", m, seconds - m * 60);
    return b;
}

void setActive(vt::GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}

void setText(vt::GameObject* o, const std::string& s) {
    if (vt::Text* t = o ? o->getComponent<vt::Text>() : nullptr) t->setText(s);
}

// The drawn parts of the player's bike and rider, in the order RideKeeper records their poses.
std::vector<vt::MeshRenderer*> drawnParts(vt::World& world) {
    vt::GameObject* rig = world.findWithTag("OurPlayer");
    if (!rig) return {};
    return rig->transform().root().gameObject().getComponentsInChildren<vt::MeshRenderer>();
}

}  // namespace

PracticeRide::PracticeRide(vt::Engine& engine)
    : engine_(engine), lastClock_(engine.time().clock()), lastRandom_(engine.random()) {}

void PracticeRide::install(vt::Engine& engine) {
    auto& p = engine.provide<PracticeRide>(std::make_shared<PracticeRide>(engine));
    engine.addReportSection("practice", [&p] { return p.report(); });
}

const BestRide* PracticeRide::recording() const {
    auto* keeper = engine_.service<RideKeeper>();
    return keeper ? &keeper->recording() : nullptr;
}

std::size_t PracticeRide::framesRidden() const {
    const BestRide* r = recording();
    return r ? r->frames.size() : 0;
}

double PracticeRide::secondsAt(std::size_t frames) const {
    const BestRide* r = recording();
    double t = 0;
    if (!r) return t;
    for (std::size_t i = 0; i < frames && i < r->frames.size(); ++i) t += r->frames[i].dt;
    return t;
}

bool PracticeRide::inPracticeLevel() const {
    return Practice::on && start_.valid && engine_.scenes().currentName() == kLevelScene;
}

void PracticeRide::beginAttempt(const vt::Time::Clock& clock, const vt::Random& random) {
    start_.valid = false;
    attemptLevel_ = {};
    if (engine_.scenes().currentName() != kLevelScene || MainMenu::CurrentLevel < 1) return;
    start_.valid = true;
    start_.scene = engine_.scenes().currentIndex();
    start_.clock = clock;
    start_.random = random;
    start_.statics = ClassWideState::take();
    attemptLevel_ = GamePlayDesign::Instance();
}

void PracticeRide::sceneLoaded() {
    // A load of our own (a rewind or a watched ride) carries on the attempt it restarted.
    if (rewinding_) return;
    // Another scene replaced the attempt: a rewind under way has nothing left to replay into.
    pending_ = {};
    scrubbing_ = false;
    scrubParts_.clear();
    if (watching_) endWatch();
    beginAttempt(engine_.time().clock(), engine_.random());
    showHud();
}

void PracticeRide::pollInput() {
    if (engine_.replayingFrame() || watching_) return;
    // A level loaded between frames (start-up, tests) begins its attempt at this first frame,
    // from the clock as the last frame (or the start) left it.
    if (GamePlayDesign* level = GamePlayDesign::Instance(); level && level != attemptLevel_.get()) {
        beginAttempt(lastClock_, lastRandom_);
        showHud();
    }
    const bool pressedButton = buttonPressed_;
    buttonPressed_ = false;
    if (!inPracticeLevel()) return;
    auto* in = engine_.service<vt::Input>();
    bool held = buttonHeld_, down = pressedButton;
    if (in) {
        held = held || in->getKey(vt::Key::R) || in->getJoystickButton(0, kPadBack) || in->getJoystickButton(0, kPadY);
        down = down || in->getKeyDown(vt::Key::R) || in->getJoystickButtonDown(0, kPadBack) ||
               in->getJoystickButtonDown(0, kPadY);
    }
    if (!scrubbing_) {
        if (down) beginScrub();
        return;
    }
    if (!held) {
        endScrub();
        return;
    }
    heldFor_ += engine_.time().unscaledDeltaTime();
    while (heldFor_ >= kHoldRepeat) {
        heldFor_ -= kHoldRepeat;
        stepBack();
    }
}

void PracticeRide::setButtonHeld(bool held) {
    if (held && !buttonHeld_) buttonPressed_ = true;
    buttonHeld_ = held;
}

void PracticeRide::tapRewind() {
    buttonPressed_ = true;
    buttonHeld_ = false;
}

void PracticeRide::beginScrub() {
    const std::size_t ridden = framesRidden();
    if (ridden == 0) return;
    scrubbing_ = true;
    scrubFrom_ = scrubTo_ = ridden;
    heldFor_ = 0;
    cameraAt_.reset();
    if (vt::GameObject* cam = engine_.world().findWithTag("MainCamera")) cameraAt_ = cam->transform().position();
    // The game stands still while the player looks for the moment to go on from.
    engine_.setSuspended(true);
    // The panels would hide the view; the world they belong to is rebuilt at the release anyway.
    setActive(engine_.world().find("Panels"), false);
    stepBack();
    hideLiveBike();
    buildScrubView();
}

void PracticeRide::stepBack() {
    const BestRide* r = recording();
    if (!r) return;
    double back = 0;
    while (scrubTo_ > 0 && back < kStepSeconds - 1e-9) back += r->frames[--scrubTo_].dt;
}

void PracticeRide::endScrub() {
    const std::size_t target = scrubTo_;
    scrubbing_ = false;
    // The next drawn frames replay the ride up to the target; the live frame after the last of
    // them runs on the rewound world.
    engine_.setFrameDriver([this, target](float dt) {
        if (!beginRewind(target)) {
            engine_.setFrameDriver(nullptr);
            engine_.runFrame(dt);
            return;
        }
        engine_.setFrameDriver([this](float d) { rewindFrame(d); });
        rewindFrame(dt);
    });
}

void PracticeRide::rewindFrame(float dt) {
    if (!pending_.active) {
        // Dropped meanwhile (a scene load of someone else's, a rewind run at once): a live frame.
        engine_.setFrameDriver(nullptr);
        engine_.runFrame(dt);
        return;
    }
    replayRewind(kReplayPerFrame);
    if (pending_.next < pending_.frames.size()) {
        showProgress("REWIND", rewindProgress());
        engine_.presentFrame(dt);
        return;
    }
    finishRewind();
    engine_.setFrameDriver(nullptr);
    engine_.runFrame(dt);
}

double PracticeRide::rewindProgress() const {
    if (!pending_.active || pending_.frames.empty()) return pending_.active ? 0.0 : 1.0;
    return static_cast<double>(pending_.next) / static_cast<double>(pending_.frames.size());
}

void PracticeRide::showProgress(const char* what, double progress) {
    // Text and images only: no behaviour wakes or sleeps, so the replay goes on as it would unseen.
    vt::World& world = engine_.world();
    vt::GameObject* label = world.findIncludingInactive("Rewind Time");
    vt::GameObject* bar = world.findIncludingInactive("Rewind Progress");
    setActive(label, true);
    setActive(bar, true);
    char text[48];
    std::snprintf(text, sizeof text, "%s  %d%%", what, static_cast<int>(progress * 100));
    setText(label, text);
    if (vt::Transform* fill = bar ? bar->transform().find("Fill") : nullptr)
        if (auto* image = fill->gameObject().getComponent<vt::Image>())
            image->fillAmount = static_cast<float>(progress);
}

void PracticeRide::hideProgress() {
    vt::World& world = engine_.world();
    setActive(world.findIncludingInactive("Rewind Time"), false);
    setActive(world.findIncludingInactive("Rewind Progress"), false);
}

std::vector<PracticeRide::Recorded> PracticeRide::recordedFrames(std::size_t count) const {
    std::vector<Recorded> out;
    const BestRide* r = recording();
    if (!r) return out;
    count = std::min(count, r->frames.size());
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) out.push_back({r->frames[i].dt, r->frames[i].input});
    return out;
}

bool PracticeRide::restartAttempt() {
    scrubbing_ = false;
    scrubParts_.clear();
    engine_.setSuspended(false);
    start_.statics.restore();
    engine_.time().setClock(start_.clock);
    engine_.random() = start_.random;
    if (auto* audio = engine_.service<vt::Audio>()) audio->carryOverRestart();  // no restarted music, no clicks
    std::string error;
    rewinding_ = true;
    const bool ok = engine_.loadSceneBetweenFrames(start_.scene, &error);
    rewinding_ = false;
    if (!ok) engine_.log().write("PRACTICE: the level does not load again: " + error);
    attemptLevel_ = GamePlayDesign::Instance();
    return ok;
}

bool PracticeRide::rewindNow(std::size_t frames) {
    if (!beginRewind(frames)) return false;
    replayRewind(pending_.frames.size());
    finishRewind();
    return true;
}

bool PracticeRide::beginRewind(std::size_t frames) {
    pending_ = {};
    if (!start_.valid) {
        engine_.log().write("PRACTICE: no ride to rewind");
        return false;
    }
    // Taken before the reload: the keeper starts a new recording when the level loads.
    std::vector<Recorded> replay = recordedFrames(frames);
    if (!restartAttempt()) return false;
    pending_.active = true;
    pending_.frames = std::move(replay);
    return true;
}

void PracticeRide::replayRewind(std::size_t count) {
    auto* in = engine_.service<vt::Input>();
    rewinding_ = true;
    for (; count > 0 && pending_.next < pending_.frames.size(); --count) {
        const Recorded& f = pending_.frames[pending_.next++];
        if (in) in->publishReplayed(f.input);
        engine_.runFrame(f.dt, true);
    }
    rewinding_ = false;
}

void PracticeRide::finishRewind() {
    const std::size_t frames = pending_.frames.size();
    pending_ = {};
    ++rewinds_;
    lastRewindFrames_ = frames;
    hideProgress();
    showHud();
    char line[96];
    std::snprintf(line, sizeof line, "PRACTICE: rewound to %.2f s (frame %zu)", secondsAt(frames), frames);
    engine_.log().write(line);
}

bool PracticeRide::watch() {
    if (watching_ || pending_.active || !start_.valid || framesRidden() == 0) return false;
    watchFrames_ = recordedFrames(framesRidden());
    watchNext_ = 0;
    watchTail_ = 0;
    watchLoaded_ = false;
    watchPadB_ = true;  // a B already held when the button was pressed is no back key
    watching_ = true;
    Practice::watching = true;
    engine_.setFrameDriver([this](float dt) { watchFrame(dt); });
    return true;
}

void PracticeRide::watchFrame(float dt) {
    auto* in = engine_.service<vt::Input>();
    if (skipping_) {
        // The skip goes on: the next share, and the world drawn where it stands (the panel at last).
        const bool ended = skipStep();
        if (ended) endWatch();
        if (!ended)
            showProgress("SKIP", watchFrames_.empty() ? 1.0 : static_cast<double>(watchNext_) / watchFrames_.size());
        engine_.presentFrame(dt);
        return;
    }
    if (!watchLoaded_) {
        watchLoaded_ = true;
        if (!restartAttempt()) {
            endWatch();
            engine_.runFrame(dt);
            return;
        }
        showHud();
    }
    if (watchNext_ < watchFrames_.size()) {
        // The recorded frame, at its recorded length; the player's own input is only looked at.
        const Recorded& f = watchFrames_[watchNext_++];
        if (in) in->setOverride(f.input);
        engine_.runFrame(f.dt);
    } else {
        // The ride ended at the finish: the level goes on as the player left it until its panel shows.
        if (in) in->setOverride(watchFrames_.empty() ? vt::InputFrame{} : heldFrom(watchFrames_.back().input));
        engine_.runFrame(dt);
        watchTail_ += dt;
    }
    if (!watching_) return;  // a scene load (HOME, say) ended it
    // The back key: Escape, or pad B going down.
    bool back = false;
    if (in) {
        const vt::InputFrame& own = in->ownFrame();
        bool padB = false;
        for (const vt::PadState& p : own.pads) padB = padB || p.button(kPadB);
        back = own.down[static_cast<std::size_t>(vt::Key::Escape)] || (padB && !watchPadB_);
        watchPadB_ = padB;
    }
    if (back) skipWatch();
    if (watchEnded()) endWatch();
}

void PracticeRide::skipWatch() {
    // The rest of the ride, then the level on its own until its panel shows, neither drawn; a long
    // rest goes on over the next drawn frames (watchFrame), shown as a rewind is.
    skipping_ = true;
    skipStep();
}

bool PracticeRide::skipStep() {
    auto* in = engine_.service<vt::Input>();
    std::size_t budget = kReplayPerFrame;
    rewinding_ = true;
    for (; budget > 0 && watchNext_ < watchFrames_.size(); --budget) {
        const Recorded& f = watchFrames_[watchNext_++];
        if (in) in->publishReplayed(f.input);
        engine_.runFrame(f.dt, true);
    }
    const float dt = watchFrames_.empty() ? 1.0f / 60 : watchFrames_.back().dt;
    const vt::InputFrame rest = watchFrames_.empty() ? vt::InputFrame{} : heldFrom(watchFrames_.back().input);
    for (GamePlayDesign* level = GamePlayDesign::Instance();
         budget > 0 && level && level->panelShown() == "none" && !level->failed() && watchTail_ <= kWatchTailLimit;
         level = GamePlayDesign::Instance(), --budget) {
        if (in) in->publishReplayed(rest);
        engine_.runFrame(dt, true);
        watchTail_ += dt;
    }
    rewinding_ = false;
    return watchEnded();
}

bool PracticeRide::watchEnded() const {
    GamePlayDesign* level = GamePlayDesign::Instance();
    return watchNext_ >= watchFrames_.size() &&
           (!level || level->panelShown() != "none" || level->failed() || watchTail_ > kWatchTailLimit);
}

void PracticeRide::endWatch() {
    watching_ = false;
    if (skipping_) hideProgress();
    skipping_ = false;
    Practice::watching = false;
    watchFrames_.clear();
    if (auto* in = engine_.service<vt::Input>()) in->setOverride(std::nullopt);
    engine_.setFrameDriver(nullptr);
    showHud();
}

void PracticeRide::hideLiveBike() {
    for (vt::MeshRenderer* r : drawnParts(engine_.world())) r->setEnabled(false);
}

void PracticeRide::buildScrubView() {
    vt::World& world = engine_.world();
    const BestRide* r = recording();
    if (!r) return;
    std::vector<vt::MeshRenderer*> parts = drawnParts(world);
    for (vt::MeshRenderer* src : parts) {
        vt::GameObject& o = world.createObject("RewindPart");
        o.transform().setLocalScale(src->gameObject().transform().lossyScale());
        auto& mr = o.addComponent<vt::MeshRenderer>();
        mr.mesh = src->mesh;
        mr.materials = src->materials;
        mr.castShadows = false;
        scrubParts_.emplace_back(&o);
    }
    // The trail: where the bike's first part was, every half second of the ride so far.
    vt::GameObject* marker = world.findIncludingInactive("Rewind Marker");
    vt::MeshRenderer* mark = marker ? marker->getComponent<vt::MeshRenderer>() : nullptr;
    if (!mark) return;
    for (std::size_t i = 0; i < scrubFrom_ && i < r->frames.size(); i += kTrailEvery) {
        if (r->frames[i].pose.empty()) continue;
        vt::GameObject& o = world.createObject("RewindTrail");
        o.transform().setLocalPosition(r->frames[i].pose.front().position);
        o.transform().setLocalScale(marker->transform().localScale());
        auto& mr = o.addComponent<vt::MeshRenderer>();
        mr.mesh = mark->mesh;
        mr.materials = mark->materials;
        mr.castShadows = false;
    }
}

void PracticeRide::showScrub() {
    const BestRide* r = recording();
    if (!r || r->frames.empty()) return;
    const std::size_t at = scrubTo_ == 0 ? 0 : scrubTo_ - 1;
    const std::vector<RidePose>& pose = r->frames[std::min(at, r->frames.size() - 1)].pose;
    for (std::size_t i = 0; i < scrubParts_.size() && i < pose.size(); ++i)
        if (vt::GameObject* o = scrubParts_[i].get()) {
            o->transform().setLocalPosition(pose[i].position);
            o->transform().setLocalRotation(pose[i].rotation);
        }
    // The camera keeps its place relative to the bike: it moves with the copy.
    vt::GameObject* cam = engine_.world().findWithTag("MainCamera");
    const std::size_t last = std::min(scrubFrom_, r->frames.size()) - 1;
    if (cam && cameraAt_ && !pose.empty() && !r->frames[last].pose.empty()) {
        vt::Vec3 d = pose.front().position - r->frames[last].pose.front().position;
        cam->transform().setPosition(*cameraAt_ + vt::Vec3{d.x, d.y, 0});
    }
    vt::GameObject* label = engine_.world().findIncludingInactive("Rewind Time");
    setActive(label, true);
    setText(label, "REWIND  " + clockText(secondsAt(scrubTo_)) + " / " + clockText(secondsAt(scrubFrom_)));
}

void PracticeRide::showHud() {
    vt::World& world = engine_.world();
    const bool practice = inPracticeLevel();
    vt::GameObject* mode = world.findIncludingInactive("Practice Mode");
    setActive(mode, practice || watching_);
    setText(mode, watching_ ? "WATCHING THE RIDE  (BACK: SKIP)" : "PRACTICE  (R: REWIND)");
    for (const char* name : {"Rewind", "Fail Rewind"}) setActive(world.findIncludingInactive(name), practice);
    if (!scrubbing_) setActive(world.findIncludingInactive("Rewind Time"), false);
}

void PracticeRide::render() {
    if (rewinding_ || engine_.replayingFrame()) return;
    lastClock_ = engine_.time().clock();
    lastRandom_ = engine_.random();
    if (scrubbing_) showScrub();
}

nlohmann::json PracticeRide::report() const {
    return {{"on", Practice::on},
            {"watching", watching_},
            {"scrubbing", scrubbing_},
            {"rewinds", rewinds_},
            {"rewinding", pending_.active},
            {"last_rewind_frames", lastRewindFrames_},
            {"frames_ridden", framesRidden()}};
}
