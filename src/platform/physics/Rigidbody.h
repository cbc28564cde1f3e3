#pragma once
// A simulated body. Its colliders are the enabled colliders on its object and on children that
// have no body of their own (a compound body); without colliders it is a point-like mass.
//
// Scene fields are plain members: changes made by game code are picked up at the start of the
// next physics step (or by the next call of a method below, so "unlock, then add torque" works in
// one fixedUpdate). Velocities and forces act on the simulated body at once. A sleeping body's
// changed fields are picked up when it wakes: when something touches it, game code moves it, or
// any method below is called (wakeUp() included).
//
// The body's axes are its object's axes; its origin is the centre of mass. Products of inertia are
// not modelled: the inertia tensor is diagonal in the object's axes.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsCodecs.h"
#include "platform/physics/PhysicsTypes.h"

namespace vt {

namespace physics_detail {
struct BodyRec;
class WorldImpl;
}  // namespace physics_detail

class Rigidbody : public Component {
public:
    float mass = 1;  // kg
    // Linear and angular damping in 1/s: each step the velocity is scaled by max(0, 1 - drag·dt).
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    // Moved only by its transform (or movePosition); pushes dynamic bodies, feels no forces.
    bool isKinematic = false;
    // Angular speed cap, rad/s, applied after the solver and before positions are integrated, so
    // no step ever turns faster than this (not even the step of a large impulse).
    float maxAngularVelocity = 7;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    // Centre of mass in the object's local space; computed from the colliders (uniform density)
    // unless automaticCenterOfMass is off.
    bool automaticCenterOfMass = true;
    Vec3 centerOfMass;
    // Diagonal inertia (kg·m²) about the centre of mass in the object's axes; computed from the
    // colliders unless automaticInertiaTensor is off. addedInertia is added in either case.
    bool automaticInertiaTensor = true;
    Vec3 inertiaTensor{1, 1, 1};
    Vec3 addedInertia;
    // Continuous collision: each step the body's motion is swept with a sphere so that a fast body
    // cannot pass through thin ground. 0 = derived from the colliders (threshold half, swept
    // sphere 0.8 of the smallest half extent).
    bool continuousCollision = false;
    float ccdMotionThreshold = 0;
    float ccdSweptSphereRadius = 0;

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // rad/s, world axes
    void setAngularVelocity(Vec3 w);
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

    // Pose of the object as last simulated (equal to its transform between steps).
    Vec3 position() const;
    Quat rotation() const;
    Vec3 worldCenterOfMass() const;
    Vec3 pointVelocity(Vec3 worldPoint) const;
    // The effective diagonal inertia, kg·m² (0 for kinematic bodies).
    Vec3 inertia() const;
    // Kinematic bodies move there in the next step (dynamic ones are placed there).
    void movePosition(Vec3 p);
    void moveRotation(Quat q);

    // Sleeping only happens with "sleeping": true in the project's physics settings, and never on
    // a layer listed in its "neverSleepLayers"; otherwise sleep() does nothing and the body never
    // sleeps.
    bool isSleeping() const;
    void sleep();
    void wakeUp();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class physics_detail::WorldImpl;
    physics_detail::BodyRec* rec_ = nullptr;
};

}  // namespace vt
