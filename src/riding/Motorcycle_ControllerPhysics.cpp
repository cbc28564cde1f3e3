// The bike controller's physics step: jump, boost, drive, brake, lean torques and the ground
// probe. World axes: the bike rides toward +x in the x-y plane; torques act about z, positive
// raises the front.
#include <cmath>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "riding/Motorcycle_Controller.h"

using namespace vt;

namespace {
constexpr float kJumpImpulse = 18;
// SetFalse runs this many seconds after a jump impulse; until then isJump stays set.
constexpr float kJumpClearDelay = 0.1f;
constexpr float kBoostRate = 85;
// Seconds to drain a fill of 1: with dt 0.02 each step takes about 0.0033, so 300 steps empty it.
constexpr float kBoostDrainSeconds = 6;
constexpr float kProbeLength = 0.4f;
constexpr float kTiltFactor = 8;
}  // namespace

// jumpStep runs before the control check, so a pending jump still acts when isControllable is
// false. The probe comes last, so jump and lean work with the onGround and inAir found by the
// previous step. While control is off the probe is skipped and both flags keep their last values.
void Motorcycle_Controller::fixedUpdate() {
    const float dt = engine().time().deltaTime();
    jumpStep();
    if (!isControllable) {
        if (ParticleSystem* d = dirt.get()) d->stop();
        return;
    }
    boostStep(dt);
    if (Rigidbody* rw = rearWheel.get()) {
        if (accelerate) {
            setRearWheelLocked(false);
            rw->addTorque({0, 0, -speed * dt}, ForceMode::Impulse);
        }
        // Has the final say on the lock, after boostStep and the drive have released it, so a held
        // brake wins over both.
        setRearWheelLocked(brake);
    }
    if (usingAccelerometer)
        leanByTilt(dt);
    else
        leanByButtons(dt);
    groundProbe();
}

// A request made while onGround is false adds no impulse and schedules no clearing here.
void Motorcycle_Controller::jumpStep() {
    if (isJump && onGround) {
        if (Rigidbody* b = body.get()) b->addForce({accelerate ? 1.0f : 0.0f, kJumpImpulse, 0}, ForceMode::Impulse);
        invoke("SetFalse", kJumpClearDelay);
    }
}

// While isNos is set, the wheel's spin limit rises along with the torque, since the normal limit
// of speed would hold the boost back. The step that empties the bar restores that limit and
// returns; the effects go off and NOS drops to 1 on the next step.
void Motorcycle_Controller::boostStep(float dt) {
    Rigidbody* rw = rearWheel.get();
    if (isNos) {
        NOS = kBoostRate;
        if (rw) {
            rw->maxAngularVelocity = NOS;
            setRearWheelLocked(false);
            rw->addTorque({0, 0, -NOS * dt}, ForceMode::Impulse);
        }
        if (GameObject* p = Particle1.get()) p->setActive(true);
        const float fill = std::fmax(boostFill() - dt / kBoostDrainSeconds, 0.0f);
        setBoostFill(fill);
        if (fill <= 0) {
            isNos = false;
            if (rw) rw->maxAngularVelocity = speed;
        }
        return;
    }
    if (body) {
        Transform& frame = body->gameObject().transform();
        // The effect is found by position as the frame's second child, so reordering those
        // children changes what is stopped.
        if (frame.childCount() > 1)
            if (auto* fx = frame.child(1)->gameObject().getComponent<ParticleSystem>()) fx->stop();
    }
    if (GameObject* p = Particle1.get()) p->setActive(false);
    NOS = 1;
}

// Left wins if both are held. With the default fields and m at 1, k is 200 * 20 * 10 = 40000 on
// the ground either way, but in the air 7000 for left and 10000 for right. On mobile m is the size
// of the sideways tilt, so a level device gives no frame torque.
void Motorcycle_Controller::leanByButtons(float dt) {
    Rigidbody* b = body.get();
    if (!b) return;
    float m = 1;
    if (forMobile) {
        const Input* in = engine().service<Input>();
        m = in ? std::fabs(in->acceleration().x) : 0.0f;
    }
    if (left) {
        const float k = inAir ? 700 * m * inAirRotationSpeed : 200 * m * groundedWeightFactor * fig;
        b->addTorque({0, 0, k * dt}, ForceMode::Force);
        if (!accelerate && rearWheel) rearWheel->addTorque({0, 0, -0.5f * dt}, ForceMode::Impulse);
    } else if (right) {
        const float k = inAir ? 100 * m * inAirRotationSpeed * fig2 : 200 * m * groundedWeightFactor * fig;
        b->addTorque({0, 0, -k * dt}, ForceMode::Force);
        if (!accelerate && frontWheel) frontWheel->addTorque({0, 0, 0.5f * dt}, ForceMode::Impulse);
    }
}

void Motorcycle_Controller::leanByTilt(float dt) {
    Rigidbody* b = body.get();
    const Input* in = engine().service<Input>();
    if (!b || !in) return;
    const float a = in->acceleration().x;
    float t = a;
    if (a < -0.5f)
        t = lerpf(a, -1, dt / 6);
    else if (smoothX > 0.5f)
        t = lerpf(a, 1, dt / 6);
    const float k = inAir ? inAirRotationSpeed * 200 : groundedWeightFactor * 100;
    b->addTorque({0, 0, kTiltFactor * (-t) * k * dt}, ForceMode::Force);
}

// A hit on something not tagged "Ground" leaves both flags false: the bike leans with ground
// strength but cannot jump.
void Motorcycle_Controller::groundProbe() {
    auto* physics = engine().service<PhysicsWorld>();
    if (!physics || !rearWheel || !body) return;
    const Vec3 from = rearWheel->gameObject().transform().position();
    const Vec3 down = -body->gameObject().transform().up();
    // Rebuilt for each probe from the references still alive, so no raw pointer to a destroyed
    // collider is passed on.
    probeSkip_.clear();
    for (const Ref<Collider>& c : ownColliders_)
        if (Collider* live = c.get()) probeSkip_.push_back(live);
    if (auto h =
            physics->raycast(from, down, kProbeLength, kDefaultRaycastLayers, QueryTriggers::UseGlobal, probeSkip_)) {
        hit = *h;
        GameObject* o = h->gameObject();
        onGround = o && o->compareTag("Ground");
        inAir = false;
    } else {
        onGround = false;
        inAir = true;
    }
}

// Assigns from the saved scene constraints instead of toggling bits, so unlocking keeps any lock
// the scene set and repeated calls do not add up.
void Motorcycle_Controller::setRearWheelLocked(bool locked) {
    Rigidbody* rw = rearWheel.get();
    if (!rw) return;
    rw->constraints = locked ? (rearWheelConstraints_ | RigidbodyConstraints::FreezeRotation) : rearWheelConstraints_;
}
