/*
 * Connects a body component to its simulated Bullet body through the record rec_. Calls that
 * change motion go through live(), which first applies the component's fields and reports a
 * possible wake; plain reads go through peek(), which does neither. While a record exists but its
 * body is not in the world, velocities, forces and torques are queued in rec_->pending in call
 * order; with no record they are dropped. Pose reads fall back to the transform in both cases.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/WorldImpl.h"
#include "platform/scene/Registry.h"

namespace vt {

using namespace physics_detail;

// rec_ is not registered: it is run-time state tied to the world, not scene data.
VT_COMPONENT(Rigidbody) {
    t.field("mass", &Rigidbody::mass);
    t.field("drag", &Rigidbody::drag);
    t.field("angularDrag", &Rigidbody::angularDrag);
    t.field("useGravity", &Rigidbody::useGravity);
    t.field("isKinematic", &Rigidbody::isKinematic);
    t.field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
    t.field("constraints", &Rigidbody::constraints);
    t.field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass);
    t.field("centerOfMass", &Rigidbody::centerOfMass);
    t.field("automaticInertiaTensor", &Rigidbody::automaticInertiaTensor);
    t.field("inertiaTensor", &Rigidbody::inertiaTensor);
    t.field("addedInertia", &Rigidbody::addedInertia);
    t.field("continuousCollision", &Rigidbody::continuousCollision);
    t.field("ccdMotionThreshold", &Rigidbody::ccdMotionThreshold);
    t.field("ccdSweptSphereRadius", &Rigidbody::ccdSweptSphereRadius);
    t.method("WakeUp", &Rigidbody::wakeUp);
    t.method("Sleep", &Rigidbody::sleep);
}

namespace {

// The simulated body with this component's fields applied, or null before its first step. The
// world is told: a call may wake the body.
btRigidBody* live(BodyRec* r) {
    if (!r || !r->rb || !r->inWorld) return nullptr;
    // Applying the fields first lets a mass or constraint changed one line earlier count for the
    // call that follows.
    r->world->applyBodyFields(*r, false);
    r->world->world.noteWake(r->rb.get());
    return r->rb.get();
}

// Leaves the body untouched, so reading a velocity or asking isSleeping() cannot wake it.
const btRigidBody* peek(const BodyRec* r) { return r && r->rb && r->inWorld ? r->rb.get() : nullptr; }

}  // namespace

void Rigidbody::onEnable() {
    if (auto* w = worldFor(*this)) w->addBody(*this);
}

void Rigidbody::onDisable() {
    if (rec_) rec_->world->removeBody(*this);
}

Vec3 Rigidbody::velocity() const {
    if (auto* rb = peek(rec_)) return fromBt(rb->getLinearVelocity());
    // Searched from the back because the latest queued velocity replaces earlier ones. Queued
    // forces are not counted in.
    if (rec_)
        for (auto it = rec_->pending.rbegin(); it != rec_->pending.rend(); ++it)
            if (it->kind == PendingOp::Velocity) return it->a;
    return {};
}

void Rigidbody::setVelocity(Vec3 v) {
    if (auto* rb = live(rec_)) {
        // The factor cancels locked axes: with a factor of (0, 1, 1), a velocity of (3, 0, 2)
        // becomes (0, 0, 2). The queued branch stores the vector unfiltered.
        rb->setLinearVelocity(toBt(v) * rec_->linearFactor);
        rb->activate(true);
    } else if (rec_) {
        rec_->pending.push_back({PendingOp::Velocity, v, {}, ForceMode::Force});
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (auto* rb = peek(rec_)) return fromBt(rb->getAngularVelocity());
    if (rec_)
        for (auto it = rec_->pending.rbegin(); it != rec_->pending.rend(); ++it)
            if (it->kind == PendingOp::AngularVelocity) return it->a;
    return {};
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (auto* rb = live(rec_)) {
        rb->setAngularVelocity(toBt(w) * rec_->angularFactor);
        rb->activate(true);
    } else if (rec_) {
        rec_->pending.push_back({PendingOp::AngularVelocity, w, {}, ForceMode::Force});
    }
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    btRigidBody* rb = live(rec_);
    if (!rb) {
        if (rec_) rec_->pending.push_back({PendingOp::Force, force, {}, mode});
        return;
    }
    if (rec_->kinematic) return;
    btVector3 f = toBt(force);
    // The floor keeps the products below from vanishing when mass is 0.
    float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            rb->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass again, so multiplying here cancels it: 10 m/s² on a 2 kg
            // body is applied as 20 N and comes out as 10 m/s².
            rb->applyCentralForce(f * m);
            break;
        case ForceMode::Impulse:
            rb->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // The mass cancels as above, but an impulse changes the velocity within this call,
            // while forces add up until the step.
            rb->applyCentralImpulse(f * m);
            break;
    }
    rb->activate(true);
}

// The vector is turned into world axes now, so a queued force does not follow later turns of the
// object.
void Rigidbody::addRelativeForce(Vec3 localForce, ForceMode mode) { addForce(rotation() * localForce, mode); }

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
    btRigidBody* rb = live(rec_);
    if (!rb) {
        if (rec_) rec_->pending.push_back({PendingOp::Torque, torque, {}, mode});
        return;
    }
    if (rec_->kinematic) return;
    btVector3 t = toBt(torque);
    switch (mode) {
        case ForceMode::Force:
            rb->applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // The torque that gives this angular acceleration: world inertia times it.
            btVector3 d = rb->getInvInertiaDiagLocal();
            // Inverts the stored inverse per axis, so 0.5 becomes 2. An inverse of 0 marks an axis
            // that torque cannot turn; it stays 0, which avoids dividing by zero.
            btVector3 inertia(d.x() > 0 ? 1 / d.x() : 0, d.y() > 0 ? 1 / d.y() : 0, d.z() > 0 ? 1 / d.z() : 0);
            const btMatrix3x3& R = rb->getCenterOfMassTransform().getBasis();
            // Read from right to left: the transpose brings the torque vector into the body's
            // axes, where the inertia is diagonal, and the scaled matrix multiplies by the inertia
            // and turns the result back to world axes.
            rb->applyTorque(R.scaled(inertia) * R.transpose() * t);
            break;
        }
        case ForceMode::Impulse:
            rb->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            // Inertia plays no part here, so the velocity is set directly. The angular factor has
            // to be applied by hand to keep locked axes from gaining spin.
            rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
            break;
    }
    rb->activate(true);
}

void Rigidbody::addRelativeTorque(Vec3 localTorque, ForceMode mode) { addTorque(rotation() * localTorque, mode); }

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    btRigidBody* rb = live(rec_);
    if (!rb) {
        if (rec_) rec_->pending.push_back({PendingOp::ForceAt, force, worldPoint, mode});
        return;
    }
    if (rec_->kinematic) return;
    // Bullet expects the lever arm from the centre of mass in world axes, not the world point
    // itself.
    btVector3 r = toBt(worldPoint) - rb->getCenterOfMassPosition();
    btVector3 f = toBt(force);
    float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            rb->applyForce(f, r);
            break;
        case ForceMode::Acceleration:
            // Only the mass is cancelled; the spin caused by the lever arm still depends on the
            // inertia.
            rb->applyForce(f * m, r);
            break;
        case ForceMode::Impulse:
            rb->applyImpulse(f, r);
            break;
        case ForceMode::VelocityChange:
            rb->applyImpulse(f * m, r);
            break;
    }
    rb->activate(true);
}

Vec3 Rigidbody::position() const {
    if (auto* rb = peek(rec_)) {
        const btTransform& t = rb->getCenterOfMassTransform();
        // Bullet's origin is the centre of mass, so the rotated offset is taken off to get the
        // object's origin. With com (0, 1, 0), no rotation and a centre at height 3, the object is
        // at height 2.
        return fromBt(t.getOrigin() - t.getBasis() * rec_->com);
    }
    return transform().position();
}

Quat Rigidbody::rotation() const {
    if (auto* rb = peek(rec_)) return fromBt(rb->getCenterOfMassTransform().getRotation());
    return transform().rotation();
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (auto* rb = peek(rec_)) return fromBt(rb->getCenterOfMassPosition());
    // Without a simulated body an automatic centre is not worked out here, so the object's origin
    // stands in for it.
    return transform().transformPoint(automaticCenterOfMass ? Vec3{} : centerOfMass);
}

// Linear velocity plus the part due to spin at that point. Without a simulated body the result is
// zero, even when a velocity is queued.
Vec3 Rigidbody::pointVelocity(Vec3 worldPoint) const {
    if (auto* rb = peek(rec_))
        return fromBt(rb->getVelocityInLocalPoint(toBt(worldPoint) - rb->getCenterOfMassPosition()));
    return {};
}

Vec3 Rigidbody::inertia() const {
    if (auto* rb = peek(rec_)) {
        btVector3 d = rb->getInvInertiaDiagLocal();
        auto inv = [](btScalar x) { return x > 0 ? 1 / x : btScalar(0); };
        return {inv(d.x()), inv(d.y()), inv(d.z())};
    }
    return {};
}

void Rigidbody::movePosition(Vec3 p) {
    if (!rec_) return;
    // Only the target is stored, so a later call before it is used replaces this one. Position and
    // rotation have separate flags and can be queued independently.
    rec_->moveQueued = true;
    rec_->movePos = p;
}

void Rigidbody::moveRotation(Quat q) {
    if (!rec_) return;
    rec_->rotateQueued = true;
    rec_->moveRot = q;
}

bool Rigidbody::isSleeping() const {
    auto* rb = peek(rec_);
    return rb && rb->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::sleep() {
    // live() runs before maySleep() is asked, so even a refused sleep applies changed fields and
    // reports a wake.
    if (auto* rb = live(rec_); rb && rec_->world->maySleep(*rec_)) {
        // The velocities are cleared so that the body does not resume its old motion when it
        // wakes.
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::wakeUp() {
    // Not queued: without a simulated body the call has no effect.
    if (auto* rb = live(rec_)) rb->activate(true);
}

}  // namespace vt
