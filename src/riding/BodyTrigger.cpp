/*
 * Turns what the rider's body touches into the result of the attempt: a paid finish, a recorded
 * checkpoint, a green light, a failed level or a crash. start() decides whether the class-wide
 * totals carry on and looks up the scene objects; after that, trigger entries are sorted by tag
 * and end in the finish, signal or crash sequence. The crash flag in Motorcycle_Controller links
 * this class to the bike: it is set here and the controller's update acts on it. The finish flag
 * limits the payment to one per attempt and keeps a later crash from failing the level.
 */
#include "riding/BodyTrigger.h"

#include <cmath>

#include "frontend/MainMenu.h"
#include "frontend/PlaySound.h"
#include "gameplay/GamePlayDesign.h"
#include "gameplay/LevelSave.h"
#include "gameplay/Practice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Text.h"
#include "riding/Motorcycle_Controller.h"

bool BodyTrigger::finish = false;
int BodyTrigger::Star = 0;
vt::Ref<BodyTrigger> BodyTrigger::instance;
int BodyTrigger::coinsAwarded = 0;

namespace {

// Compared with the stored level, not the one just ridden: a finish can still write with 45
// stored, but with 46 stored nothing more is written.
constexpr int kLastLevelThatAdvances = 45;

// Null when no object has the tag or it lacks the component, so callers test the result before
// use.
GamePlayDesign* levelController(vt::World& world) {
    vt::GameObject* scripts = world.findWithTag("scripts");
    return scripts ? scripts->getComponent<GamePlayDesign>() : nullptr;
}

// "F0": a whole number without decimals.
std::string f0(float v) { return std::to_string(std::lround(v)); }

void setLabel(const vt::Ref<vt::Text>& t, const std::string& s) {
    if (vt::Text* text = t.get()) text->setText(s);
}

// Does nothing for a null object, without a level or without its green material, so lookup results
// can be passed in unchecked.
void makeGreen(vt::GameObject* o) {
    GamePlayDesign* level = GamePlayDesign::Instance();
    if (!o || !level || !level->SignalLightGreen) return;
    if (auto* mr = o->getComponent<vt::MeshRenderer>()) mr->setMaterial(level->SignalLightGreen);
}

}  // namespace

// Example: 12 stars, 1 front flip, 2 back flips, level 3 and 95 s give 12 + 200 + 600 + 6000 + 300
// = 7112. Exactly 120 s still earns the 300.
int BodyTrigger::finishCoins(int stars, int frontFlips, int backFlips, int level, float seconds) {
    const int timeBonus = seconds <= 120 ? 300 : 200;
    return stars + 200 * frontFlips + 300 * backFlips + 2000 * level + timeBonus;
}

// Each call adds another source to the rider, so start() makes one per clip. playOnAwake is off
// because the clips wait for crashSequence().
vt::AudioSource* BodyTrigger::addSound(const std::string& clip) {
    auto& a = gameObject().addComponent<vt::AudioSource>();
    a.clip = clip;
    a.playOnAwake = false;
    a.spatialBlend = 1;  // linear roll-off over distance
    a.minDistance = 2;
    a.maxDistance = 80;
    return &a;
}

void BodyTrigger::start() {
    // A bike respawned at a checkpoint carries on the same attempt: the stars already picked up
    // (gone from the course) still count, and a finish already reached stays reached.
    GamePlayDesign* level = GamePlayDesign::Instance();
    // Outlives the bikes and remembers the level object the last start() saw. A respawn in the
    // same level finds the same object and keeps the totals; another level object, or none at all,
    // resets them.
    static vt::Ref<GamePlayDesign> setUpFor;
    const bool sameAttempt = level && setUpFor.get() == level;
    setUpFor = level;
    if (!sameAttempt) {
        Star = 0;
        finish = false;
        coinsAwarded = 0;
    }
    StarCount = 0;
    Bike = world().findWithTag("OurPlayer");
    instance = this;
    GreenLight = world().findWithTag("greenlight");

    // The labels are switched off below, so a bike respawned in the same level finds them only
    // because the search includes inactive objects.
    auto label = [&](const char* name) -> vt::Ref<vt::Text> {
        vt::GameObject* o = world().findIncludingInactive(name);
        return o ? o->getComponent<vt::Text>() : nullptr;
    };
    winText = label("win text");
    crashText = label("crash text");
    if (vt::Text* t = winText.get()) {
        t->gameObject().setActive(false);
        t->color = winTextColor;
    }
    if (vt::Text* t = crashText.get()) {
        t->gameObject().setActive(false);
        t->color = crashTextColor;
    }

    // The body must not collide with the part it hangs on. The pair is ignored only when both
    // objects have a collider.
    if (auto* physics = engine().service<vt::PhysicsWorld>()) {
        vt::Collider* mine = gameObject().getComponent<vt::Collider>();
        vt::Transform* parent = transform().parent();
        vt::Collider* theirs = parent ? parent->gameObject().getComponent<vt::Collider>() : nullptr;
        if (mine && theirs) physics->ignoreCollision(*mine, *theirs, true);
    }

    bonesCrackSC = addSound(bonesCrackSound);
    hitSC = addSound(hitSound);
    oohCrowdSC = addSound(oohCrowdSound);
}

// The tests run in order and whatever gets past all of them is a crash, so a new harmless tag
// needs a return of its own before the end.
void BodyTrigger::onTriggerEnter(vt::Collider& other) {
    vt::GameObject& o = other.gameObject();
    const std::string& tag = o.tag();
    // With a crash already requested the line falls through to crashSequence(), which returns at
    // once, so a wreck sliding over it earns nothing.
    if (tag == "Finish" && !Motorcycle_Controller::crash) {
        finishSequence();
        return;
    }
    if (tag == "fan" || tag == "fan2") return;
    if (tag == "pipe" && other.shapeKind() == vt::ShapeKind::Box) return;
    if (tag == "nos" || tag == "buggy") return;
    // The crash flag is left alone, so the controller does not release the rider from the bike.
    if (tag == "water") {
        if (GamePlayDesign* level = GamePlayDesign::instance.get()) level->LevelFail();
        return;
    }
    if (tag == "signal") {
        signalSequence(o);
        return;
    }
    if (tag == "signalLight") {
        makeGreen(&o);
        return;
    }
    if (tag == "greenlight") {
        makeGreen(GreenLight.get());
        return;
    }
    if (tag == "stopper") {
        // Takes back only a request. Once the controller has carried the crash out, clearing the
        // flag does not rebuild the joints.
        Motorcycle_Controller::crash = false;
        return;
    }
    if (tag == "Checkpoint" || tag == "stream") return;
    // The bike picks the stars up; the rider's head passing through one is no crash.
    if (tag == "star1" || tag == "star2" || tag == "star3") return;
    // Only the contact that causes the crash is logged; a tumbling body would otherwise add a line
    // for each thing it hits.
    if (!Motorcycle_Controller::crash)
        vt::log().write("BodyTrigger: the rider touched '" + o.path() + "' (" + tag + ")");
    crashSequence();
}

void BodyTrigger::onCollisionEnter(const vt::Collision& collision) {
    vt::GameObject* o = collision.gameObject.get();
    if (!o) return;
    if (o->compareTag("stopper")) {
        vt::log().write("stopper");
        Motorcycle_Controller::crash = false;
        if (Motorcycle_Controller* mc = Motorcycle_Controller::instance.get()) mc->speed = 0;
    }
    if (o->compareTag("nocrash")) Motorcycle_Controller::crash = false;
}

void BodyTrigger::finishSequence() {
    // Once per attempt: a bounce back into the line, or a second collider of the body, pays and
    // stores nothing more (nor does a bike respawned after the finish).
    if (finish) return;
    GamePlayDesign* level = levelController(world());
    // Asked before finish is set: a refused claim leaves the flag false and pays nothing.
    if (level && !level->claimFinish()) return;

    finish = true;
    // Progress, stars, coins and the ad keys reach the disk in one durable save.
    levelsave::Batch save;
    Motorcycle_Controller::isControllable = false;
    if (vt::GameObject* b = Bike.get()) {
        if (auto* mc = b->getComponent<Motorcycle_Controller>()) {
            vt::log().write("freezed");
            // The freeze is added to the constraints the wheel already has, and it stops the wheel
            // from turning.
            if (vt::Rigidbody* rw = mc->rearWheel.get())
                rw->constraints = rw->constraints | vt::RigidbodyConstraints::FreezeRotation;
        }
    }

    const int current = MainMenu::CurrentLevel;
    const int stored = levelsave::read(state::keys::levels);
    // With 7 stored, finishing level 8 writes 8, while replaying level 3 leaves the 7.
    if (current >= stored && stored <= kLastLevelThatAdvances) levelsave::write(state::keys::levels, current);

    // A practice or watched finish asks for no rating.
    if (current % 5 != 0 || Practice::quiet()) {
        if (level) level->LevelComplete();
    } else if (GamePlayDesign* g = GamePlayDesign::instance.get()) {
        // Levels 5, 10, 15 and so on open this panel, and LevelComplete() is then not called from
        // here.
        if (vt::GameObject* panel = g->RateUSPanel.get()) panel->setActive(true);
    }

    const int ff = Motorcycle_Controller::fFlip;
    const int bf = Motorcycle_Controller::bFlip;
    const int total = finishCoins(Star, ff, bf, current, GamePlayDesign::timeS);
    coinsAwarded = total;
    levelsave::write(state::keys::coins, levelsave::read(state::keys::coins) + total);

    // The labels mix counts and amounts: flips and stars are shown as counts, the time as seconds
    // ridden and the level as coins, 6000 for level 3. A label that is not set is skipped.
    if (level) {
        setLabel(level->FFScore, f0(static_cast<float>(ff)));
        setLabel(level->BFScore, f0(static_cast<float>(bf)));
        setLabel(level->coinsScore, f0(static_cast<float>(Star)));
        setLabel(level->LevelCompleteScore, f0(2000.0f * static_cast<float>(current)));
        setLabel(level->timeScore, f0(GamePlayDesign::timeS));
        setLabel(level->totalScore, f0(static_cast<float>(total)));
    }

    if (current == 3) levelsave::write(state::keys::smartBanner, 1);
    if (current == 5) levelsave::write(state::keys::interStitial, 1);
}

// The position goes into class-wide state, so it is still there when this bike is gone. The notice
// is found by its place as the ninth child of the HUD, so the order of the HUD's children matters.
void BodyTrigger::signalSequence(vt::GameObject& signal) {
    GamePlayDesign::isCheckPointCollected = true;
    GamePlayDesign::checkPointsPosition = signal.transform().position();
    GamePlayDesign* level = GamePlayDesign::Instance();
    vt::GameObject* hud = level ? level->HUD.get() : nullptr;
    vt::Transform* notice = hud ? hud->transform().child(8) : nullptr;
    if (auto* anim = notice ? notice->gameObject().getComponent<vt::Animator>() : nullptr) anim->setTrigger("isChk");
}

// Only the first contact gets past the test, until something clears the flag. The joints are not
// touched here; the controller's update releases them when it sees the flag.
void BodyTrigger::crashSequence() {
    if (Motorcycle_Controller::crash) return;
    Motorcycle_Controller::crash = true;
    // Through the sound playback, so the effects switch silences them.
    for (const vt::Ref<vt::AudioSource>* a : {&bonesCrackSC, &hitSC, &oohCrowdSC})
        if (vt::AudioSource* s = a->get()) PlaySound::PlayEffect(s, s->clip, 1);
    // A crash after the finish still sounds and throws the rider, but the level stays won.
    if (!finish)
        if (GamePlayDesign* level = levelController(world())) level->LevelFail();
}

// The strings are the keys scene data uses, so renaming one cuts off scenes that set it. Members
// that start() fills, such as Bike and the labels, are not registered.
VT_COMPONENT(BodyTrigger) {
    using B = BodyTrigger;
    t.field("LvlCompleteCam", &B::LvlCompleteCam);
    t.field("MainCam", &B::MainCam);
    t.field("bonesCrackSound", &B::bonesCrackSound);
    t.field("hitSound", &B::hitSound);
    t.field("oohCrowdSound", &B::oohCrowdSound);
    t.field("countBool", &B::countBool);
    t.field("winTextColor", &B::winTextColor);
    t.field("crashTextColor", &B::crashTextColor);
    t.field("nextLevel", &B::nextLevel);
    t.field("buggy", &B::buggy);
}
