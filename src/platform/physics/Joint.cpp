/*
 * Registers the joint types' scene fields, adds and removes joints in the physics world, and reads
 * a joint's live state back from Bullet. The readers go through rec_ to the built constraint and
 * return zero while the joint has no record or is not in the world. A zero can therefore also mean
 * an inactive joint, which isActive() tells apart. Bullet works in radians, so angular results are
 * converted to degrees on the way out.
 */
#include "platform/physics/Joint.h"

#include "platform/core/GameObject.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/WorldImpl.h"
#include "platform/scene/Registry.h"

namespace vt {

using namespace physics_detail;

VT_COMPONENT(HingeJoint) {
    describeJointFields<HingeJoint>(t);
    t.field("useLimits", &HingeJoint::useLimits);
    t.field("limits", &HingeJoint::limits);
    t.field("useSpring", &HingeJoint::useSpring);
    t.field("spring", &HingeJoint::spring);
    t.field("useMotor", &HingeJoint::useMotor);
    t.field("motor", &HingeJoint::motor);
}

VT_COMPONENT(ConfigurableJoint) {
    describeJointFields<ConfigurableJoint>(t);
    t.field("secondaryAxis", &ConfigurableJoint::secondaryAxis);
    t.field("xMotion", &ConfigurableJoint::xMotion);
    t.field("yMotion", &ConfigurableJoint::yMotion);
    t.field("zMotion", &ConfigurableJoint::zMotion);
    t.field("angularXMotion", &ConfigurableJoint::angularXMotion);
    t.field("angularYMotion", &ConfigurableJoint::angularYMotion);
    t.field("angularZMotion", &ConfigurableJoint::angularZMotion);
    t.field("lowLinearLimit", &ConfigurableJoint::lowLinearLimit);
    t.field("highLinearLimit", &ConfigurableJoint::highLinearLimit);
    t.field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit);
    t.field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit);
    t.field("angularYLimit", &ConfigurableJoint::angularYLimit);
    t.field("angularZLimit", &ConfigurableJoint::angularZLimit);
    t.field("xDrive", &ConfigurableJoint::xDrive);
    t.field("yDrive", &ConfigurableJoint::yDrive);
    t.field("zDrive", &ConfigurableJoint::zDrive);
    t.field("angularXDrive", &ConfigurableJoint::angularXDrive);
    t.field("angularYZDrive", &ConfigurableJoint::angularYZDrive);
    t.field("targetPosition", &ConfigurableJoint::targetPosition);
    t.field("targetRotation", &ConfigurableJoint::targetRotation);
}

VT_COMPONENT(FixedJoint) { describeJointFields<FixedJoint>(t); }

void Joint::onEnable() {
    if (auto* w = worldFor(*this)) w->addJoint(*this);
}

// Without a record there is nothing to remove. The world is looked up again here, and may be gone
// by then.
void Joint::onDisable() {
    if (rec_) {
        if (auto* w = worldFor(*this)) w->removeJoint(*this);
    }
}

bool Joint::isActive() const { return rec_ && rec_->inWorld; }

Rigidbody* Joint::body() const { return gameObject().getComponent<Rigidbody>(); }

float HingeJoint::angle() const {
    const JointRec* r = rec();
    if (!r || !r->inWorld) return 0;
    // The cast is unchecked: it relies on a HingeJoint's record holding a hinge constraint.
    auto& h = static_cast<btHingeConstraint&>(*r->constraint);
    // The sign is flipped to give this body's turn relative to the connected one: a Bullet angle
    // of -0.5 rad reads as about 28.6 degrees.
    return -h.getHingeAngle() * kRad2Deg;
}

float HingeJoint::velocity() const {
    const JointRec* r = rec();
    if (!r || !r->inWorld) return 0;
    auto& h = static_cast<btHingeConstraint&>(*r->constraint);
    // A Bullet hinge turns about the z axis of its frames, so column 2 of this body's frame,
    // rotated into world space, is the hinge axis.
    btVector3 axis = (r->own->rb->getWorldTransform().getBasis() * h.getFrameOffsetB().getBasis()).getColumn(2);
    btVector3 w = r->own->rb->getAngularVelocity();
    // With no connected body the other side is the resting world and nothing is subtracted. If
    // this body turns at 3 rad/s about the axis and the connected one at 1, the result is 2 rad/s,
    // about 115 degrees per second.
    if (r->connected) w -= r->connected->rb->getAngularVelocity();
    return w.dot(axis) * kRad2Deg;
}

Vec3 ConfigurableJoint::currentPosition() const {
    const JointRec* r = rec();
    if (!r || !r->inWorld) return {};
    auto& d = static_cast<btGeneric6DofSpring2Constraint&>(*r->constraint);
    // Recomputes the constraint's frames from the bodies' present poses; otherwise the offsets
    // would be those of the last time Bullet calculated them.
    d.calculateTransforms();
    return {d.getRelativePivotPosition(0), d.getRelativePivotPosition(1), d.getRelativePivotPosition(2)};
}

Vec3 ConfigurableJoint::currentVelocity() const {
    const JointRec* r = rec();
    if (!r || !r->inWorld) return {};
    auto& d = static_cast<btGeneric6DofSpring2Constraint&>(*r->constraint);
    d.calculateTransforms();
    const btTransform& a = d.getCalculatedTransformA();
    btVector3 p = d.getCalculatedTransformB().getOrigin();
    const btRigidBody& own = *r->own->rb;
    // Bullet expects the point as an offset from the centre of mass, in world axes. The result
    // includes the speed that the body's spin gives the anchor.
    btVector3 v = own.getVelocityInLocalPoint(p - own.getCenterOfMassPosition());
    if (r->connected) {
        const btRigidBody& con = *r->connected->rb;
        // Both velocities are taken at the same point p, so two bodies moving and turning as one
        // give zero.
        v -= con.getVelocityInLocalPoint(p - con.getCenterOfMassPosition());
    }
    // The transpose of a rotation is its inverse, so this turns the world velocity into the joint
    // axes of frame A, the same axes currentPosition() uses.
    return fromBt(a.getBasis().transpose() * v);
}

Vec3 ConfigurableJoint::currentAngles() const {
    const JointRec* r = rec();
    if (!r || !r->inWorld) return {};
    auto& d = static_cast<btGeneric6DofSpring2Constraint&>(*r->constraint);
    // Needed before getAngle(), which only returns the stored result of this calculation.
    d.calculateTransforms();
    return Vec3{d.getAngle(0), d.getAngle(1), d.getAngle(2)} * kRad2Deg;
}

}  // namespace vt
