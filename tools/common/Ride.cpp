#include "Ride.h"

#include <algorithm>

#include "CourseBounds.h"
#include "gameplay/GamePlayDesign.h"
#include "gameplay/RideKeeper.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/RectTransform.h"
#include "riding/BodyTrigger.h"
#include "riding/Motorcycle_Controller.h"

namespace tools {
namespace {

struct KeyOf {
    Control bit;
    vt::Key key;
};
// Boost is the keyboard's boost key; jump is Space (the rider's own jump, no HUD needed).
constexpr KeyOf kKeys[] = {{kThrottle, vt::Key::UpArrow},   {kBrake, vt::Key::DownArrow},
                           {kLeanBack, vt::Key::LeftArrow}, {kLeanForward, vt::Key::RightArrow},
                           {kJump, vt::Key::Space},         {kBoost, vt::Key::LeftShift}};

constexpr int kBoostTouch = 7;  // a finger of its own, apart from any the HUD tests use

const char* kControlNames[] = {"throttle", "brake", "back", "forward", "jump", "boost"};

}  // namespace

std::string controlsName(std::uint8_t c) {
    std::string s;
    for (int i = 0; i < kControlBits; ++i)
        if (c & (1u << i)) s += (s.empty() ? "" : "+") + std::string(kControlNames[i]);
    return s.empty() ? "none" : s;
}

std::uint8_t controlsOf(const vt::InputFrame& frame) {
    std::uint8_t c = 0;
    for (const KeyOf& k : kKeys)
        if (frame.held.test(static_cast<std::size_t>(k.key))) c |= k.bit;
    return c;
}

Ride::Ride() = default;
Ride::~Ride() {
    std::string ignored;
    finishRecording(ignored);
}

bool Ride::open(const RideTarget& target, std::string& error) {
    target_ = target;
    app::Options o;
    o.headless = true;
    o.dataDir = data_.path();
    o.contentDir = contentRoot(target.contentDir);
    o.seed = target.seed;
    o.level = target.level;
    o.bike = target.bike;
    // A fixture replaces a small scene of the build list once the engine is up.
    o.scene = target.fixture ? "Splash" : target.scene;
    runner_ = std::make_unique<app::Runner>(o);
    if (!runner_->init(error)) return false;
    // A throwaway ride in a temporary directory: a best ride file per finish would only cost.
    if (auto* keeper = runner_->engine().service<RideKeeper>()) keeper->setKeepsFiles(false);
    if (target.fixture && !runner_->engine().scenes().loadJsonNow(
                              *target.fixture, target.label.empty() ? "fixture" : target.label, &error))
        return false;
    input_ = dynamic_cast<vt::ScriptedInput*>(runner_->engine().service<vt::Input>());
    if (!input_) {
        error = "the headless run has no scripted input";
        return false;
    }
    if (target.fixture)
        if (vt::GameObject* f = runner_->engine().world().findWithTag("Finish")) finishX_ = f->transform().position().x;
    return true;
}

bool Ride::start(const RideTarget& target, std::string& error) { return open(target, error); }

bool Ride::startReplay(const RideTarget& target, const app::Replay& replay, std::string& error) {
    if (!open(target, error)) return false;
    for (std::size_t i = 0; i < replay.frames.size(); ++i) {
        input_->setFrame(static_cast<long long>(i), replay.frames[i].input);
        replayDts_.push_back(replay.frames[i].dt);
    }
    runner_->frameTime = [this](float dt) { return replayNext_ < replayDts_.size() ? replayDts_[replayNext_++] : dt; };
    return true;
}

bool Ride::record(const std::string& path, std::string& error) {
    writer_ = std::make_unique<app::ReplayWriter>();
    app::ReplayHeader h;
    h.scene = target_.fixture ? (target_.label.empty() ? "fixture" : target_.label)
                              : runner_->engine().scenes().currentName();
    h.seed = target_.seed;
    h.level = target_.level;
    h.bike = target_.bike;
    return writer_->open(path, h, error);
}

bool Ride::finishRecording(std::string& error) {
    if (!writer_) return true;
    bool ok = writer_->close(error);
    writer_.reset();
    return ok;
}

void Ride::hold(std::uint8_t controls) {
    const long long f = input_->nextFrame();
    for (const KeyOf& k : kKeys) {
        const bool was = held_ & k.bit, now = controls & k.bit;
        if (now && !was) input_->keyDown(k.key, f);
        if (!now && was) input_->keyUp(k.key, f);
    }
    // The level scene's boost is a HUD button only: a tap on it as the boost goes on.
    if ((controls & kBoost) && !(held_ & kBoost))
        if (vt::GameObject* button = engine().world().find("HUD/Pedals/boost"))
            if (auto* rect = button->getComponent<vt::RectTransform>(); rect && button->activeInHierarchy()) {
                const vt::UiRect r = rect->screenRect();
                const vt::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
                input_->touchBegin(kBoostTouch, centre, f).touchEnd(kBoostTouch, centre, f + 1);
            }
    held_ = controls;
}

void Ride::step(std::uint8_t controls) {
    hold(controls);
    runner_->step();
    ++frames_;
    if (writer_) writer_->add(static_cast<float>(1.0 / runner_->options().fps), input_->frame());
    auto* physics = engine().service<vt::PhysicsWorld>();
    if (!floorKnown_ && physics && physics->stepCount() > 0) {
        // 5 m under the lowest solid thing of the course, once the first step placed the colliders.
        floorKnown_ = true;
        const CourseBounds b = courseBounds(engine());
        if (!b.all.empty()) floorY_ = b.all.y0 - 5.0f;
    }
}

bool Ride::stepReplay() {
    if (replayNext_ >= replayDts_.size()) return false;
    runner_->step();
    ++frames_;
    return true;
}

RideStatus Ride::status() const {
    RideStatus s;
    s.frames = frames_;
    s.crashed = Motorcycle_Controller::crash || Motorcycle_Controller::crashed;
    s.stars = BodyTrigger::Star;
    if (Motorcycle_Controller* mc = Motorcycle_Controller::instance.get())
        if (vt::Rigidbody* body = mc->body.get()) {
            const vt::Vec3 p = body->position();
            s.x = p.x;
            s.y = p.y;
            s.speed = body->velocity().magnitude();
            s.upsideDown = (body->rotation() * vt::Vec3::up()).y < 0;
        }
    if (target_.fixture) {
        // A fixture has no rider's-body contacts that crash: lying on its back counts as one.
        s.finished = s.x >= finishX_ && !s.crashed;
        s.failed = s.crashed || s.y < floorY_ || s.upsideDown;
    } else {
        // What the run's report says ("level" section), and so what the proof checks.
        GamePlayDesign* level = GamePlayDesign::Instance();
        const std::string phase = level ? level->phase() : std::string();
        s.finished = phase == "finished" && !s.crashed;
        s.failed = s.crashed || s.y < floorY_ || phase == "failed";
    }
    return s;
}

}  // namespace tools
