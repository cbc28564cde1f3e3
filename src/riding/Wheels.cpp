/*
 * Turns a wheel's contacts into effects on the bike and the track. Trigger callbacks swap pipe
 * materials and set the zone flags, which the physics step reads to push the frame of the
 * controller found on the parent. A hit on a loose ground piece starts a routine that frees it and
 * later removes it.
 */
#include "riding/Wheels.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Registry.h"
#include "riding/Motorcycle_Controller.h"

void Wheels::start() { isFanOn = false; }

Motorcycle_Controller* Wheels::controller() const {
    vt::Transform* parent = transform().parent();
    return parent ? parent->gameObject().getComponent<Motorcycle_Controller>() : nullptr;
}

void Wheels::fixedUpdate() {
    if (!isFanOn && !isFanOn2) return;
    Motorcycle_Controller* mc = controller();
    vt::Rigidbody* body = mc ? mc->body.get() : nullptr;
    if (!body) return;
    // The impulse is not scaled by dt, so a zone's strength depends on the physics step rate. Two
    // wheels in a push-back zone give -20 along x per step.
    if (isFanOn) body->addForce(mc->accelerate ? kLiftThrottle : kLift, vt::ForceMode::Impulse);
    if (isFanOn2) body->addForce(kPushBack, vt::ForceMode::Impulse);
}

void Wheels::setPipeMaterial(vt::Collider& pipe, const vt::MaterialRef& m) {
    auto* r = pipe.gameObject().getComponent<vt::MeshRenderer>();
    if (!r) {
        vt::log().write("Wheels: pipe '" + pipe.gameObject().path() + "' has no renderer");
        return;
    }
    // An unset material leaves the pipe's current one in place.
    if (m) r->setMaterial(m);
}

void Wheels::onTriggerEnter(vt::Collider& other) {
    const vt::GameObject& o = other.gameObject();
    if (o.compareTag("pipe")) setPipeMaterial(other, pipeTranMat);
    if (o.compareTag("fan")) {
        isFanOn = true;
        vt::log().write("sadncjka");
    }
    if (o.compareTag("fan2")) {
        isFanOn2 = true;
        vt::log().write("sadncjka");
    }
}

void Wheels::onTriggerExit(vt::Collider& other) {
    const vt::GameObject& o = other.gameObject();
    // Only the rear wheel restores the pipe: it stays see-through until the whole bike is out.
    if (o.compareTag("pipe") && gameObject().name() == "rear wheel") setPipeMaterial(other, pipeOrigMat);
    if (o.compareTag("fan")) isFanOn = false;
    if (o.compareTag("fan2")) isFanOn2 = false;
}

void Wheels::onCollisionEnter(const vt::Collision& collision) {
    vt::GameObject* o = collision.gameObject.get();
    // Ordinary ground has no rigid body of its own and is left alone.
    if (!o || !o->compareTag("Ground") || !o->getComponent<vt::Rigidbody>()) return;
    startRoutine(unfreezeRigidbody(collision));
}

// Takes the collision by value because the routine outlives the callback whose reference it came
// from. The piece is freed 0.35 s after contact and destroyed 2 s later, at about 2.35 s.
vt::Routine Wheels::unfreezeRigidbody(vt::Collision collision) {
    co_await vt::waitSeconds(kReleaseDelay);
    vt::GameObject* piece = collision.gameObject.get();
    if (!piece) co_return;  // already removed by an earlier contact's sequence
    if (auto* rb = piece->getComponent<vt::Rigidbody>()) {
        // With no drag and no constraints left, nothing set here slows or holds the piece.
        rb->drag = 0;
        rb->angularDrag = 0;
        rb->constraints = vt::RigidbodyConstraints::None;
    }
    world().destroy(*piece, kRemoveDelay);
}

VT_COMPONENT(Wheels) {
    t.field("pipeOrigMat", &Wheels::pipeOrigMat);
    t.field("pipeTranMat", &Wheels::pipeTranMat);
    t.field("isFanOn", &Wheels::isFanOn);
    t.field("isFanOn2", &Wheels::isFanOn2);
    t.field("countBool", &Wheels::countBool);
}
