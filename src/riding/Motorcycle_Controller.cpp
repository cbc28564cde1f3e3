// The bike controller's set-up and per-frame pass: controls, flips, lean pose, engine pitch, the
// crash and the restarts. The physics step is in Motorcycle_ControllerPhysics.cpp.
#include "riding/Motorcycle_Controller.h"

#include <cmath>
#include <string>

#include "frontend/MainMenu.h"
#include "gameplay/Checkpoint.h"
#include "gameplay/GamePlayDesign.h"
#include "gameplay/Practice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenTexture.h"
#include "platform/ui/Text.h"
#include "riding/CameraFollow2D.h"
#include "riding/SmoothFollow.h"

using namespace vt;

// Scene data sets the fields by these strings, so they must stay as they are even if a member is
// renamed. SetFalse is registered as well, so that it can be called by name.
VT_COMPONENT(Motorcycle_Controller) {
    using M = Motorcycle_Controller;
    t.field("FF", &M::FF);
    t.field("BF", &M::BF);
    t.field("nosFillImage", &M::nosFillImage);
    t.field("Particle1", &M::Particle1);
    t.field("forMobile", &M::forMobile);
    t.field("is2D", &M::is2D);
    t.field("usingAccelerometer", &M::usingAccelerometer);
    t.field("mobileButtons", &M::mobileButtons);
    t.field("smooth", &M::smooth);
    t.field("fig", &M::fig);
    t.field("fig2", &M::fig2);
    t.field("body", &M::body);
    t.field("frontFork", &M::frontFork);
    t.field("rearFork", &M::rearFork);
    t.field("frontWheel", &M::frontWheel);
    t.field("rearWheel", &M::rearWheel);
    t.field("speed", &M::speed);
    t.field("groundedWeightFactor", &M::groundedWeightFactor);
    t.field("inAirRotationSpeed", &M::inAirRotationSpeed);
    t.field("wheelieStrength", &M::wheelieStrength);
    t.field("leftHand", &M::leftHand);
    t.field("rightHand", &M::rightHand);
    t.field("leftFoot", &M::leftFoot);
    t.field("rightFoot", &M::rightFoot);
    t.field("hips", &M::hips);
    t.field("leanBackwardTargetPosition", &M::leanBackwardTargetPosition);
    t.field("leanForwardTargetPosition", &M::leanForwardTargetPosition);
    t.field("leanSpeed", &M::leanSpeed);
    t.field("dirt", &M::dirt);
    t.field("scoreTextColor", &M::scoreTextColor);
    t.field("smoothX", &M::smoothX);
    t.method("SetFalse", &M::SetFalse);
}

namespace {

constexpr const char* kScorePrefix = "SCORE : ";

// The first object named `name` below `root`, depth first (root itself excluded).
Transform* findBelow(const Transform& root, std::string_view name) {
    for (Transform* c : root.children()) {
        // A child is tested before its own subtree, but that whole subtree comes before the next
        // sibling. With duplicate names, a deep match in the first branch therefore beats a
        // shallow one in the second.
        if (c->gameObject().name() == name) return c;
        if (Transform* t = findBelow(*c, name)) return t;
    }
    return nullptr;
}

// Serves both camera types. A null follow fails both casts and nothing happens, so the result of
// followCamera() can be passed straight in.
void setFollowTarget(Behaviour* follow, GameObject* target) {
    if (auto* c2d = dynamic_cast<CameraFollow2D*>(follow))
        c2d->target = Ref<GameObject>(target);
    else if (auto* chase = dynamic_cast<SmoothFollow*>(follow))
        chase->target = Ref<GameObject>(target);
}

}  // namespace

// update() sets isJump but does not clear it, so a jump request lasts until this runs or a new
// bike is set up.
void Motorcycle_Controller::SetFalse() { isJump = false; }

void Motorcycle_Controller::start() { setUp(); }

// Prepares a new bike, whether the level was just loaded or the bike respawned. Missing HUD parts,
// effects or labels are logged and left empty, and the later code tests for that, so the bike
// stays rideable without them.
void Motorcycle_Controller::setUp() {
    instance = Ref<Motorcycle_Controller>(this);
    setUpHud();
    // Throttle and lean are held with different fingers, and the restart gesture in
    // handleRestarts() needs two touches at once.
    if (auto* in = engine().service<Input>()) in->setMultiTouchEnabled(true);

    // crash, isControllable and the flip counts belong to the class and still hold the last bike's
    // values. Without this reset, a bike made after a crash or a finish would start without
    // controls.
    crash = false;
    crashed = false;
    isControllable = true;
    bFlip = 0;
    fFlip = 0;

    isJump = isAccBtn = isBrakeBtn = isLeftBtn = isRightBtn = false;

    if (GameObject* buttons = mobileButtons.get()) {
        // Anywhere below mobileButtons: the level's HUD keeps throttle and brake outside the set
        // that tilt steering hides, so a phone in tilt mode still has them.
        auto texture = [&](const char* name) -> Ref<ScreenTexture> {
            Transform* t = findBelow(buttons->transform(), name);
            ScreenTexture* tex = t ? t->gameObject().getComponent<ScreenTexture>() : nullptr;
            if (!tex) log().write(std::string("Motorcycle_Controller: mobileButtons has no texture '") + name + "'");
            return Ref<ScreenTexture>(tex);
        };
        // A texture that was not found stays an empty reference, which gatherControls() treats as
        // not touched.
        throttleTexture = texture("throttle");
        brakeTexture = texture("brake");
        leftTexture = texture("left");
        rightTexture = texture("right");
    } else {
        log().write("Motorcycle_Controller: no mobileButtons object");
    }

    auto particleNamed = [&](const char* name) -> Ref<ParticleSystem> {
        GameObject* o = world().find(name);
        ParticleSystem* p = o ? o->getComponent<ParticleSystem>() : nullptr;
        if (!p) log().write(std::string("Motorcycle_Controller: no particle effect '") + name + "'");
        return Ref<ParticleSystem>(p);
    };
    backflipParticle = particleNamed("backflip particle");
    frontflipParticle = particleNamed("frontflip particle");
    GameObject* st = world().find("score text");
    scoreText = Ref<Text>(st ? st->getComponent<Text>() : nullptr);
    if (Text* t = scoreText.get()) {
        // Shows the score as it stands. It is not reset here but in handleRestarts(), when the
        // level is loaded again.
        setScoreText();
        t->color = scoreTextColor;
    } else {
        log().write("Motorcycle_Controller: no 'score text'");
    }

    // A bike made while the side view is in force (a respawn after F1) follows in that view.
    if (GameObject* cam = world().mainCamera()) {
        auto* side = cam->getComponent<CameraFollow2D>();
        auto* chase = cam->getComponent<SmoothFollow>();
        // The view changes only when exactly one of the two behaviours is enabled. With both or
        // neither, is2D keeps the value it had.
        if (side && side->enabled() && !(chase && chase->enabled())) is2D = true;
        if (chase && chase->enabled() && !(side && side->enabled())) is2D = false;
    }
    // Has to follow the choice of is2D, because followCamera() picks the behaviour by it.
    if (Rigidbody* b = body.get()) setFollowTarget(followCamera(), &b->gameObject());

    setUpCollisions();

    audioSource = Ref<AudioSource>(body ? body->gameObject().getComponent<AudioSource>() : nullptr);

    ownColliders_.clear();
    for (Collider* c : gameObject().getComponentsInChildren<Collider>(true)) ownColliders_.emplace_back(c);
    // Copied while the wheel still has its own constraints, before a finish adds FreezeRotation.
    if (rearWheel) rearWheelConstraints_ = rearWheel->constraints;

    // Caps the wheels' spin at speed, the same value throttlePitch() measures the rear wheel
    // against.
    if (rearWheel) rearWheel->maxAngularVelocity = speed;
    if (frontWheel) frontWheel->maxAngularVelocity = speed;
}

// Child 0 of the HUD is the button set and child 1 the tilt set, found by position, so their order
// matters. usingAccelerometer is overwritten here in either mode, whatever the scene gave it.
void Motorcycle_Controller::setUpHud() {
    const bool tilt = MainMenu::isAcceleormeter;
    GameObject* scripts = world().findWithTag("scripts");
    GamePlayDesign* level = scripts ? scripts->getComponent<GamePlayDesign>() : nullptr;
    GameObject* hud = level ? level->HUD.get() : nullptr;
    Transform* buttons = hud && hud->transform().childCount() > 0 ? hud->transform().child(0) : nullptr;
    Transform* tiltSet = hud && hud->transform().childCount() > 1 ? hud->transform().child(1) : nullptr;
    if (!buttons || !tiltSet) log().write("Motorcycle_Controller: no HUD control sets (object tagged \"scripts\")");
    if (tilt) {
        if (buttons) buttons->gameObject().setActive(false);
        if (tiltSet) tiltSet->gameObject().setActive(true);
        usingAccelerometer = true;
        log().write("TiltControl Selected");
    } else {
        if (buttons) buttons->gameObject().setActive(true);
        if (tiltSet) tiltSet->gameObject().setActive(false);
        usingAccelerometer = false;
    }
}

// Keeps the bike's parts from pushing against each other and against the seated rider. The layer
// rules live in the physics service and carryOutCrash() changes one of them, so each new bike sets
// them again.
void Motorcycle_Controller::setUpCollisions() {
    auto* physics = engine().service<PhysicsWorld>();
    if (!physics) return;
    auto colliderOf = [](const Ref<Rigidbody>& rb) -> Collider* {
        return rb ? rb->gameObject().getComponent<Collider>() : nullptr;
    };
    Collider* frame = colliderOf(body);
    if (Collider* fw = colliderOf(frontWheel); fw && frame) physics->ignoreCollision(*fw, *frame, true);
    if (Collider* rw = colliderOf(rearWheel); rw && frame) physics->ignoreCollision(*rw, *frame, true);
    const int moto = engine().layers().index("Motorcycle");
    const int rider = engine().layers().index("Ragdoll");
    // A negative index means the layer is not defined. The wheel and frame pairs above are already
    // set by then and stay in force.
    if (moto < 0 || rider < 0) {
        log().write("Motorcycle_Controller: layers \"Motorcycle\" and \"Ragdoll\" are not defined");
        return;
    }
    // Holds only while riding: carryOutCrash() lifts it so that the thrown rider can hit the bike.
    // The rule on the next line stays.
    physics->ignoreLayerCollision(moto, rider, true);
    physics->ignoreLayerCollision(moto, moto, true);
}

// Null without a main camera, or when the camera lacks the behaviour for the current view.
Behaviour* Motorcycle_Controller::followCamera() const {
    GameObject* cam = world().mainCamera();
    if (!cam) return nullptr;
    if (is2D) return cam->getComponent<CameraFollow2D>();
    return cam->getComponent<SmoothFollow>();
}

// The controls are read first because flips, lean and pitch come after them and partly use them.
// The crash follows, and the restarts come last since they may load a scene or destroy this bike.
void Motorcycle_Controller::update() {
    const float dt = engine().time().deltaTime();
    if (isControllable) {
        // Space gives the jump button's jump: the request holds until SetFalse clears it, so the
        // lift acts over the same steps (one physics step of lift was about 0.15 m).
        const Input* in = engine().service<Input>();
        // The time scale test keeps a Space pressed during a pause from becoming a jump when the
        // game resumes.
        if (in && in->getKeyDown(Key::Space) && engine().time().timeScale() > 0) isJump = true;
        gatherControls();
        detectFlips();
        updateLeanPose(dt);
        updatePitchTarget(dt);
    }
    // The crash flag can stay set for many frames; crashed makes sure the joints are released
    // once.
    if (crash && !crashed) carryOutCrash();
    // Runs in every frame, on top of updatePitchTarget(). With dt 0.02 a pitch of 1.8 falls to
    // 1.72 off the throttle, by two steps of 0.04, and to 1.76 once the controls are off.
    pitch = decayPitch(pitch, dt);
    if (AudioSource* a = audioSource.get()) a->pitch = pitch;
    handleRestarts();
}

void Motorcycle_Controller::gatherControls() {
    const Input* in = engine().service<Input>();
    if (forMobile) {
        // Cleared in each pass, so lifting a finger ends its control, and without an input service
        // the bike coasts instead of keeping the last state.
        accelerate = brake = left = right = leftORright = false;
        if (!in) return;
        const ScreenOrientation o = in->screenOrientation();
        if (usingAccelerometer && (o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight)) {
            const float x = in->acceleration().x;
            // Tilt between -0.07 and 0.07 counts as level: 0.05 does nothing, 0.1 leans left and
            // -0.1 leans right.
            if (x > 0.07f)
                left = true;
            else if (x < -0.07f)
                right = true;
            leftORright = left || right;
        }
        // Touches add to the tilt and to each other, so left and right can both be set in the same
        // pass.
        for (const Touch& t : in->touches()) {
            if (!t.active()) continue;
            auto hits = [&](const Ref<ScreenTexture>& tex) { return tex && tex->hitTest(t.position); };
            if (hits(throttleTexture)) accelerate = true;
            if (hits(brakeTexture)) brake = true;
            if (hits(leftTexture)) left = true;
            if (hits(rightTexture)) right = true;
            if (left || right) leftORright = true;
        }
        return;
    }
    // Without an input service the axes read 0 and only the button flags count.
    const float h = in ? in->getAxisRaw("Horizontal") : 0.0f;
    const float v = in ? in->getAxisRaw("Vertical") : 0.0f;
    leftORright = h != 0 || isLeftBtn || isRightBtn;
    right = h > 0 || isRightBtn;
    left = h < 0 || isLeftBtn;
    accelerate = v > 0 || isAccBtn || (in && in->getJoystickButton(1, 2));
    brake = v < 0 || isBrakeBtn || (in && in->getJoystickButton(1, 1));
}

float Motorcycle_Controller::rollAngle() const { return body ? body->gameObject().transform().eulerAngles().z : 0.0f; }

// Needs the body test because rollAngle() returns 0 without a body, and 0 would complete a waiting
// flip as a front flip.
void Motorcycle_Controller::detectFlips() {
    // The roll is the same for the three tests: nothing moves the frame during this pass.
    if (body) detectFlipsAt(rollAngle());
}

// A roll strictly between 210 and 220 arms the flip, and the side on which the bike comes back
// upright decides its kind. Rising through 215, 300 and 325 is a back flip for 100 points; falling
// through 215, 100 and 25 is a front flip for 150. Between those limits it stays armed and pays
// nothing.
void Motorcycle_Controller::detectFlipsAt(float z) {
    if (z > 210 && z < 220) flip = true;
    if (z > 320 && flip) {
        flip = false;
        if (ParticleSystem* p = backflipParticle.get()) p->emit(1);
        score += 100;
        setScoreText();
        // The count that finishCoins() pays for, back to 0 with each new bike. setUp() leaves the
        // achievement count below alone.
        bFlip += 1;
        refillBoost();
        BFlipAchievementCount += 1;
    }
    if (z < 30 && flip) {
        flip = false;
        if (ParticleSystem* p = frontflipParticle.get()) p->emit(1);
        score += 150;
        setScoreText();
        fFlip += 1;
        refillBoost();
        FFlipAchievementCount += 1;
    }
}

// Each frame covers a share of the distance left: leanSpeed 5 and dt 0.02 give a tenth, so the
// pose eases in. With no lean held the target stays where it was. After a crash the hip joint is
// gone and this returns early.
void Motorcycle_Controller::updateLeanPose(float dt) {
    ConfigurableJoint* j = hips.get();
    if (!leftORright || !j) return;
    if (left) j->targetPosition = lerp(j->targetPosition, leanBackwardTargetPosition, leanSpeed * dt);
    if (right) j->targetPosition = lerp(j->targetPosition, leanForwardTargetPosition, leanSpeed * dt);
}

void Motorcycle_Controller::updatePitchTarget(float dt) {
    if (accelerate) {
        // The squared spin is passed on, which saves a root and makes the pitch climb faster at
        // high revs.
        const float r = rearWheel ? rearWheel->angularVelocity().sqrMagnitude() : 0.0f;
        pitch = throttlePitch(r, speed, dt);
    } else {
        pitch = decayPitch(pitch, dt);
    }
}

// Example: speed 60 and a spin of 30 give r = 900 and a ratio of 15, so with dt 0.02 the pitch is
// 1 + 15 * 2 * 0.02 = 1.6. A spin of 40 would give about 2.07 and is held at 1.8.
float Motorcycle_Controller::throttlePitch(float r, float speed, float dt) {
    // speed is 0 after a "stopper" contact: take the limit of r / speed instead of dividing by 0
    // (any spin revs to the top, no spin idles at 1).
    const float ratio = speed != 0 ? r / speed : (r > 0 ? INFINITY : 0.0f);
    const float p = 1 + ratio * 2 * dt;
    // An infinite ratio times a dt of 0 is not a number, which happens with speed 0 and a turning
    // wheel in a frame without elapsed time.
    if (std::isnan(p)) return 1.0f;
    return clampf(p, 0.5f, 1.8f);
}

// Falls by 2 per second, so from 1.8 to the floor of 0.5 takes 0.65 s. The result feeds the next
// call, so a value that is not a number has to be replaced here or it would never leave.
float Motorcycle_Controller::decayPitch(float pitch, float dt) {
    const float p = pitch - 2 * dt;
    if (std::isnan(p)) return 0.5f;
    return clampf(p, 0.5f, 1.8f);
}

void Motorcycle_Controller::carryOutCrash() {
    // Comes before the releases, because the object to follow is reached through the left hand's
    // joint.
    if (HingeJoint* hand = leftHand.get()) setFollowTarget(followCamera(), &hand->gameObject());
    // Destroys the joint, not the object that carries it, so the rider's limbs stay in the scene.
    // Joints that are already gone are skipped.
    auto release = [&](auto& ref) {
        if (auto* j = ref.get()) world().destroy(*j);
    };
    release(leftHand);
    release(rightHand);
    release(leftFoot);
    release(rightFoot);
    release(hips);
    if (auto* physics = engine().service<PhysicsWorld>()) {
        const int moto = engine().layers().index("Motorcycle");
        const int rider = engine().layers().index("Ragdoll");
        if (moto >= 0 && rider >= 0) physics->ignoreLayerCollision(moto, rider, false);
    }
    // In the chase view the parts are freed to tumble in any direction. The side view leaves their
    // constraints as they are.
    if (!is2D) {
        for (Ref<Rigidbody>* rb : {&body, &frontFork, &frontWheel, &rearFork, &rearWheel})
            if (Rigidbody* r = rb->get()) r->constraints = RigidbodyConstraints::None;
    }
    isControllable = false;
    crashed = true;
}

// Keys and taps act only on a wreck; while riding they change nothing here. R, or two touches with
// the first just begun, loads the level again, while C or a fresh first touch respawns at the last
// checkpoint if there is one.
void Motorcycle_Controller::handleRestarts() {
    const Input* in = engine().service<Input>();
    if (!in) return;
    const bool firstTouchBegan = in->touchCount() > 0 && in->getTouch(0).phase == TouchPhase::Began;
    // In practice R is the rewind (gameplay/PracticeRide.h), not a restart.
    const bool restartKey = in->getKeyDown(Key::R) && !Practice::on;
    if (restartKey || (in->touchCount() >= 2 && firstTouchBegan)) {
        if (crashed) {
            // Cleared only on this path, so a respawn at a checkpoint does not reset the score
            // here.
            score = 0;
            SceneManager& scenes = engine().scenes();
            scenes.loadScene(scenes.currentIndex());
        }
    }
    if (Checkpoint::lastPoint) {
        if (in->getKeyDown(Key::C) || firstTouchBegan) {
            // A respawn that could not be built keeps the wreck, so the player can still restart.
            if (crashed && Checkpoint::Reset()) world().destroy(gameObject());
        }
    }
}

void Motorcycle_Controller::setScoreText() {
    if (Text* t = scoreText.get()) t->setText(kScorePrefix + std::to_string(score));
}

// Reads 0 when there is no fill image, so a missing image looks like an empty boost.
float Motorcycle_Controller::boostFill() const {
    Image* img = nosFillImage ? nosFillImage->getComponent<Image>() : nullptr;
    return img ? img->fillAmount : 0.0f;
}

// The image itself holds the amount, kept from 0 to 1: a value of 1.3 is stored as 1. Without an
// image the call has no effect.
void Motorcycle_Controller::setBoostFill(float v) {
    if (Image* img = nosFillImage ? nosFillImage->getComponent<Image>() : nullptr) img->fillAmount = clampf(v, 0, 1);
}

// Each flip fills the boost completely instead of adding a share: 0.2 becomes 1, and a full one
// stays full.
void Motorcycle_Controller::refillBoost() { setBoostFill(1.0f); }
