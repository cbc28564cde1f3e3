// Joints: built once both bodies are in the world, dropped when either leaves, driven every step.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/loop/Engine.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/Pose.h"
#include "platform/physics/bullet/WorldImpl.h"

namespace vt::physics_detail {

namespace {

// Joint fields hold angles in degrees while Bullet takes radians, so every angle and angular speed
// is multiplied by this on its way in: 90 becomes about 1.571.
constexpr float kDeg = 3.14159265358979f / 180.0f;

// Bullet transforms carry no scale, so an anchor given in the object's own units has to be scaled
// by hand: anchor (0.5, 0, 0) on an object scaled by (2, 1, 1) becomes (1, 0, 0).
btVector3 scaled(Vec3 v, Vec3 s) { return btVector3(v.x * s.x, v.y * s.y, v.z * s.z); }

}  // namespace

// The world holds only a raw pointer, so the constraint has to leave it before being freed. The
// measured frames and framesKnown are kept on purpose: buildJoint can then restore the joint with
// the same rest pose. Calling this on a record that has no constraint is harmless.
void WorldImpl::dropConstraint(JointRec& j) {
    if (j.constraint && j.inWorld) world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.inWorld = false;
    j.own = nullptr;
    j.connected = nullptr;
}

// Brings every record in line with its component. A joint that is not in the world is offered to
// buildJoint on each call, so one whose bodies are not ready yet simply gets another try next
// time.
void WorldImpl::syncJoints() {
    for (auto& j : joints) {
        // Dead records are handled before comp is read. Their constraint leaves the world here,
        // and the record itself goes only after the loop, so the iteration stays valid.
        if (j->dead) {
            dropConstraint(*j);
            continue;
        }
        // A different connected body means new frames.
        Rigidbody* con = j->comp->connectedBody.get();
        // Going from no body to one, or from one body to another, counts as a change. Going from a
        // body to none does not: that is a lost body, which buildJoint turns into an inert joint.
        if (j->framesKnown && con != j->connectedComp && !(j->hadConnected && !con)) {
            dropConstraint(*j);
            j->framesKnown = false;
            // A joint given up because its connected body vanished gets a fresh chance when a new
            // one is assigned.
            j->inert = false;
        }
        if (!j->inWorld) buildJoint(*j);
    }
    joints.erase(std::remove_if(joints.begin(), joints.end(), [](auto& j) { return j->dead; }), joints.end());
}

// Leaves in two ways: a plain return means something is not ready and the next syncJoints call
// tries again, while setting inert means no more tries until the connected body changes. Past the
// checks it measures the frames if needed, shifts them to the centres of mass and adds the
// constraint.
void WorldImpl::buildJoint(JointRec& j) {
    if (j.inert) return;
    Joint& c = *j.comp;
    Rigidbody* ownComp = c.gameObject().getComponent<Rigidbody>();
    BodyRec* own = ownComp ? ownComp->rec_ : nullptr;
    // Since this runs again on every sync while the Rigidbody is absent, the flag keeps the log to
    // one message per joint.
    if (!ownComp && !j.warned) {
        j.warned = true;
        engine.log().write("PHYSICS: " + std::string(c.typeName()) + " on '" + c.gameObject().path() +
                           "' has no Rigidbody on its object; it does nothing until one is added");
    }
    if (!own || !own->inWorld) return;
    Rigidbody* conComp = c.connectedBody.get();
    // This has to come before con is worked out. A null con further down means "joined to the
    // world", so a joint that lost its body would otherwise pin its own body in space.
    if (j.framesKnown && j.hadConnected && !conComp) {
        j.inert = true;  // the connected body was destroyed: the joint is gone for good
        return;
    }
    BodyRec* con = conComp ? conComp->rec_ : nullptr;
    // A connected body that is named but not yet in the world must be waited for, not mistaken for
    // the world.
    if (conComp && (!con || !con->inWorld)) return;
    if (con == own) {
        engine.log().write("PHYSICS: " + std::string(c.typeName()) + " on '" + c.gameObject().path() +
                           "' is connected to its own body; ignored");
        j.inert = true;
        return;
    }

    // Frames are measured once and reused for rebuilds, so a joint that returns after its bodies
    // have moved pulls them back to the first rest pose instead of adopting the current one. It
    // also means that axis and anchor are read only here, and later edits wait until the frames
    // are measured again.
    if (!j.framesKnown) {
        Transform& tf = c.transform();
        // Bullet's hinge turns about the Z axis of its frame, so the joint axis goes into column
        // 2; the other kinds take it as X, column 0.
        int primaryColumn = j.kind == JointKind::Hinge ? 2 : 0;
        btVector3 secondary(0, 1, 0);
        if (auto* cj = dynamic_cast<ConfigurableJoint*>(&c)) secondary = toBt(cj->secondaryAxis);
        j.frameOwn = btTransform(basisFrom(toBt(c.axis), secondary, primaryColumn), scaled(c.anchor, tf.lossyScale()));
        // The joint frame in world space at this moment. Expressing it in the connected body's
        // space makes both frames coincide, so the constraint starts without an error to correct.
        // A hand-set connected anchor then moves only the origin and leaves the rotation.
        btTransform w = worldPose(tf) * j.frameOwn;
        if (con) {
            Transform& ctf = con->object->transform();
            j.frameConnected = worldPose(ctf).inverse() * w;
            if (!c.autoConfigureConnectedAnchor)
                j.frameConnected.setOrigin(scaled(c.connectedAnchor, ctf.lossyScale()));
        } else {
            // Without a connected body the frame stays in world space, so connectedAnchor is a
            // world point and takes no scale.
            j.frameConnected = w;
            if (!c.autoConfigureConnectedAnchor) j.frameConnected.setOrigin(toBt(c.connectedAnchor));
        }
        // The computed anchor is written back to the component in unscaled units, undoing
        // scaled(): an origin of 1 under a scale of 2 is stored as 0.5.
        if (c.autoConfigureConnectedAnchor) {
            btVector3 o = j.frameConnected.getOrigin();
            c.connectedAnchor = fromBt(con ? o / toBt(con->object->transform().lossyScale()) : o);
        }
        j.framesKnown = true;
        j.hadConnected = conComp != nullptr;
        j.connectedComp = conComp;
    }
    // The stored frames start at the object's origin, but a Bullet body's origin is its centre of
    // mass. With com at y 0.25, an anchor at y 1 becomes 0.75. The shift is applied to a copy on
    // each build, so the stored frames stay independent of com.
    btTransform inOwn = btTransform(btMatrix3x3::getIdentity(), -own->com) * j.frameOwn;
    btTransform inCon = con ? btTransform(btMatrix3x3::getIdentity(), -con->com) * j.frameConnected : j.frameConnected;
    // The connected body, or fixedBody in its place, is Bullet's A and the joint's own body is B.
    // The signs used in driveJoints depend on this order.
    btRigidBody& a = con ? *con->rb : *fixedBody;
    btRigidBody& b = *own->rb;
    switch (j.kind) {
        case JointKind::Hinge:
            j.constraint = std::make_unique<btHingeConstraint>(a, b, inCon, inOwn, false);
            break;
        case JointKind::Configurable:
            // The rotation order must match matrixToEulerXYZ in driveJoints, which turns the
            // target rotation into angles for these same axes.
            j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, inCon, inOwn, RO_XYZ);
            break;
        case JointKind::Fixed:
            j.constraint = std::make_unique<btFixedConstraint>(a, b, inCon, inOwn);
            break;
    }
    j.own = own;
    j.connected = con;
    j.applied = false;  // a new constraint has none of the drive values yet
    // Fewer iterations for joints that need less accuracy (a rider's limbs) cost less solving.
    const int layer = c.gameObject().layer();
    // The range test guards the array index, and a count of zero leaves the solver's own number of
    // iterations in force.
    if (layer >= 0 && layer < 32 && jointIterations[static_cast<std::size_t>(layer)] > 0)
        j.constraint->setOverrideNumSolverIterations(jointIterations[static_cast<std::size_t>(layer)]);
    // Bullet's second argument switches collisions between the linked bodies off, hence the
    // negation.
    world.addConstraint(j.constraint.get(), !c.enableCollision);
    j.inWorld = true;
    // Contacts the two bodies already had must not linger once they may no longer touch.
    if (!c.enableCollision && con) cleanPairs(own->rb.get());
}

// Collects a joint's fields into a flat list and lets takeDrive decide whether they must be sent
// to Bullet. Configurable joints stop there when nothing changed; a hinge's motor and spring are
// worked out on every call because they depend on the current speed and on dt.
void WorldImpl::driveJoints(float dt) {
    DriveValues now;
    for (auto& jp : joints) {
        JointRec& j = *jp;
        if (!j.inWorld || !j.comp) continue;
        now.n = 0;
        if (j.kind == JointKind::Hinge) {
            auto& c = static_cast<HingeJoint&>(*j.comp);
            // Motor and spring values are listed although they are applied every step anyway: a
            // change in them is what makes takeDrive wake a sleeping body.
            for (float v : {float(c.useLimits), c.limits.min, c.limits.max, float(c.useMotor), c.motor.targetVelocity,
                            c.motor.force, float(c.motor.freeSpin), float(c.useSpring), c.spring.spring,
                            c.spring.damper, c.spring.targetPosition})
                now.add(v);
            auto& h = static_cast<btHingeConstraint&>(*j.constraint);
            // Bullet measures the angle the other way round: ours is Bullet's negated.
            if (takeDrive(j, now)) {
                // Negating the angle also swaps the ends: limits of -10 to 45 degrees become -45
                // to 10. A low end above the high end, as in (1, -1), is how Bullet marks a free
                // hinge.
                if (c.useLimits)
                    h.setLimit(-c.limits.max * kDeg, -c.limits.min * kDeg);
                else
                    h.setLimit(1, -1);
            }
            bool motor = c.useMotor;
            float target = c.motor.targetVelocity * kDeg;
            // A free-spinning motor drives but does not brake: with a target of 100 and a speed of
            // 120 it is switched off for this step, and with a target of -100 it is off at -100 or
            // faster backwards.
            if (motor && c.motor.freeSpin) {
                float v = c.velocity() * kDeg;
                if ((target >= 0 && v >= target) || (target < 0 && v <= target)) motor = false;
            }
            // Bullet limits the motor by impulse per step, so the force is multiplied by dt;
            // without that its strength would vary with the step length.
            h.enableAngularMotor(motor, -target, std::max(0.0f, c.motor.force) * dt);
            // The spring is a torque computed here, not a setting of the constraint, and Bullet's
            // applied torques last for one step, so it is added again on each call. With spring
            // 10, no damper and 30 degrees to go, the torque is 10 * 0.524 = 5.24.
            if (c.useSpring && (c.spring.spring != 0 || c.spring.damper != 0)) {
                float angle = c.angle() * kDeg, vel = c.velocity() * kDeg;
                float torque = c.spring.spring * (c.spring.targetPosition * kDeg - angle) - c.spring.damper * vel;
                btVector3 axis =
                    (j.own->rb->getWorldTransform().getBasis() * h.getFrameOffsetB().getBasis()).getColumn(2);
                j.own->rb->applyTorque(axis * torque);
                // The connected body takes the equal and opposite torque, so the pair gains no
                // spin from nowhere.
                if (j.connected) j.connected->rb->applyTorque(axis * -torque);
            }
        } else if (j.kind == JointKind::Configurable) {
            auto& c = static_cast<ConfigurableJoint&>(*j.comp);
            const Quat& q = c.targetRotation;
            for (float v : {c.targetPosition.x, c.targetPosition.y, c.targetPosition.z, q.x, q.y, q.z, q.w}) now.add(v);
            for (ConfigurableJointMotion m :
                 {c.xMotion, c.yMotion, c.zMotion, c.angularXMotion, c.angularYMotion, c.angularZMotion})
                now.add(float(static_cast<int>(m)));
            for (const JointDrive* d : {&c.xDrive, &c.yDrive, &c.zDrive, &c.angularXDrive, &c.angularYZDrive}) {
                now.add(d->positionSpring);
                now.add(d->positionDamper);
            }
            for (float v :
                 {c.lowLinearLimit.x, c.lowLinearLimit.y, c.lowLinearLimit.z, c.highLinearLimit.x, c.highLinearLimit.y,
                  c.highLinearLimit.z, c.lowAngularXLimit, c.highAngularXLimit, c.angularYLimit, c.angularZLimit})
                now.add(v);
            // Limits, springs and targets are plain settings of the constraint: set again only
            // when one changed (the conversion to Bullet's angles is a good part of a step's cost).
            if (!takeDrive(j, now)) continue;
            auto& d = static_cast<btGeneric6DofSpring2Constraint&>(*j.constraint);
            // These arrays follow Bullet's numbering of the six axes: 0 to 2 move along X, Y and
            // Z, 3 to 5 turn about them. Y and Z turns have one symmetric limit each, so 30 gives
            // -30 to 30, and they share one drive.
            const ConfigurableJointMotion motion[6] = {c.xMotion,        c.yMotion,        c.zMotion,
                                                       c.angularXMotion, c.angularYMotion, c.angularZMotion};
            const float lo[6] = {c.lowLinearLimit.x,        c.lowLinearLimit.y,      c.lowLinearLimit.z,
                                 c.lowAngularXLimit * kDeg, -c.angularYLimit * kDeg, -c.angularZLimit * kDeg};
            const float hi[6] = {c.highLinearLimit.x,        c.highLinearLimit.y,    c.highLinearLimit.z,
                                 c.highAngularXLimit * kDeg, c.angularYLimit * kDeg, c.angularZLimit * kDeg};
            const JointDrive* drive[6] = {&c.xDrive,        &c.yDrive,         &c.zDrive,
                                          &c.angularXDrive, &c.angularYZDrive, &c.angularYZDrive};
            btVector3 euler(0, 0, 0);
            btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(toBt(c.targetRotation.normalized())), euler);
            const float target[6] = {c.targetPosition.x, c.targetPosition.y, c.targetPosition.z,
                                     euler.x(),          euler.y(),          euler.z()};
            for (int i = 0; i < 6; ++i) {
                switch (motion[i]) {
                    case ConfigurableJointMotion::Locked:
                        d.setLimit(i, 0, 0);
                        break;
                    case ConfigurableJointMotion::Limited:
                        // The ends are sorted because Bullet reads low above high as free: limits
                        // entered as 5 and 2 give the range 2 to 5.
                        d.setLimit(i, std::min(lo[i], hi[i]), std::max(lo[i], hi[i]));
                        break;
                    case ConfigurableJointMotion::Free:
                        d.setLimit(i, 1, -1);
                        break;
                }
                // A locked axis has nowhere to spring to. A damper alone is enough to enable the
                // spring, which then only resists motion.
                bool spring = motion[i] != ConfigurableJointMotion::Locked &&
                              (drive[i]->positionSpring > 0 || drive[i]->positionDamper > 0);
                d.enableSpring(i, spring);
                if (spring) {
                    // limitIfNeeded=false: Bullet's "safety" limit silently softens stiff springs.
                    d.setStiffness(i, std::max(0.0f, drive[i]->positionSpring), false);
                    d.setDamping(i, std::max(0.0f, drive[i]->positionDamper), false);
                    d.setEquilibriumPoint(i, target[i]);
                }
            }
        }
    }
}

// True when the constraint must be given the drive values: they changed, or it is new. A sleeping
// body wakes when its joint is driven differently (a motor switched on, a target moved); bodies
// that never sleep are left exactly as they are.
bool WorldImpl::takeDrive(JointRec& j, const DriveValues& now) {
    // This form of std::equal compares lengths too, so an empty driven list, meaning never driven,
    // differs from the new values.
    const bool same = std::equal(now.v, now.v + now.n, j.driven.begin(), j.driven.end());
    if (j.applied && same) return false;
    if (!same) {
        // The first values a joint ever gets wake nobody, and neither does a rebuilt constraint
        // that receives the values it had before.
        if (!j.driven.empty())
            for (BodyRec* b : {j.own, j.connected})
                if (b && b->rb && b->rb->getActivationState() != DISABLE_DEACTIVATION) {
                    b->rb->activate(true);
                    world.noteWake(b->rb.get());
                }
        j.driven.assign(now.v, now.v + now.n);
    }
    // Marked as applied before the caller has done it, so a caller that gets true must pass the
    // values on.
    j.applied = true;
    return true;
}

}  // namespace vt::physics_detail
