#pragma once
// The record a collision-begin notification carries, seen from the object that receives it.
// Everything is a weak reference or a value: a behaviour may keep the record (a timed sequence
// that acts on the touched object later) and find the references empty once things are gone.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace vt {

struct ContactPoint {
    Vec3 point;            // on the other collider's surface
    Vec3 normal;           // from the other collider toward this one
    float separation = 0;  // negative while the shapes overlap
    float impulse = 0;     // the solver's normal impulse at this point in the step, N·s
};

struct Collision {
    Ref<Collider> collider;      // the other collider
    Ref<GameObject> gameObject;  // the other collider's object
    Ref<Rigidbody> rigidbody;    // the other collider's body; empty when it is static
    Ref<Collider> thisCollider;  // the receiving side's collider of the pair
    std::vector<ContactPoint> contacts;
    // Velocity of the other side relative to this one at the first contact point, taken before
    // the step that found the contact (the approach speed, not what the solver left).
    Vec3 relativeVelocity;
    // Total impulse the solver applied to this side in that step.
    Vec3 impulse;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    // The other side's body transform if it has one, else its collider's.
    Transform* transform() const;
};

}  // namespace vt
