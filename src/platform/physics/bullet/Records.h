#pragma once
// What the physics world keeps per body, collider and joint. Private to the physics layer.
//
// A record is made when its component is enabled and marked dead when it is disabled; the
// component pointer is cleared at once (so nothing reaches a destroyed component), the Bullet side
// goes at the next step's sync. Every Bullet collision object's user pointer leads to an Owner.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

class btTriangleMesh;
struct btTriangleInfoMap;

namespace vt {
class Collider;
class Rigidbody;
class Joint;
class GameObject;
enum class JointKind;
}  // namespace vt

namespace vt::physics_detail {

class WorldImpl;
struct BodyRec;
struct JointRec;

enum class OwnerKind : std::uint8_t { Body, Collider };

struct Owner {
    explicit Owner(OwnerKind k, WorldImpl* w) : kind(k), world(w) {}
    OwnerKind kind;
    WorldImpl* world;
    std::uint32_t layerBits = 1;  // layers of the colliders this Bullet object carries
    bool singleCollider = true;   // the object carries exactly one collider
};

struct ColliderRec : Owner {
    explicit ColliderRec(WorldImpl* w) : Owner(OwnerKind::Collider, w) {}
    ~ColliderRec();

    Collider* comp = nullptr;
    GameObject* object = nullptr;  // valid while comp is set
    std::uint64_t id = 0;
    ShapeKind kind = ShapeKind::Box;
    bool dead = false;
    // What the last step applied; compared with the component every step (kept together, up front).
    unsigned poseVersion = 0;
    int layer = 0;
    float friction = 0, restitution = 0;

    // Placement: static (own Bullet object), a solid child of a body, or a trigger following a body.
    bool placed = false;
    bool resolve = true;  // which body it belongs to must be worked out again
    bool trigger = false;
    BodyRec* body = nullptr;
    int child = -1;                         // index among the body's solids
    std::unique_ptr<btCollisionObject> co;  // own Bullet object: static colliders and triggers
    bool inWorld = false;

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btTriangleInfoMap> edgeInfo;
    bool shapeStale = true;
    btVector3 shapeScale{1, 1, 1};  // world scale the shape was built with
    float volume = 0;

    // Pose relative to the body frame (solids and triggers) or the world (static colliders).
    btTransform local = btTransform::getIdentity();
    btTransform inObject = btTransform::getIdentity();  // relative to the body object's frame
};

struct PendingOp {
    enum Kind { Velocity, AngularVelocity, Force, Torque, ForceAt } kind;
    Vec3 a, b;
    ForceMode mode;
};

struct BodyRec : Owner {
    explicit BodyRec(WorldImpl* w) : Owner(OwnerKind::Body, w) {}
    ~BodyRec();

    Rigidbody* comp = nullptr;
    GameObject* object = nullptr;
    std::uint64_t id = 0;
    bool dead = false;

    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColliderRec*> solids, triggers;
    bool inWorld = false;
    bool shapeDirty = true;
    bool direct = false;                      // rb uses solids[0]'s shape as it is
    btVector3 com{0, 0, 0};                   // centre of mass in the object's frame (scaled)
    btVector3 unitInertia{0.1f, 0.1f, 0.1f};  // per kg, from the colliders
    unsigned poseVersion = 0;
    int depth = 0;
    int order = 0, writebackOrder = 0;  // places in the world's body list and write-back list

    // Field values applied to Bullet.
    float mass = -1;
    bool kinematic = false;
    bool gravity = true;
    float drag = 0, angularDrag = 0, maxAngularVelocity = 0;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    bool autoCom = true, autoInertia = true;
    Vec3 comField, inertiaField, addedInertia;
    bool ccd = false;
    float ccdThreshold = 0, ccdRadius = 0;
    btVector3 linearFactor{1, 1, 1}, angularFactor{1, 1, 1};

    // Before the step, for the approach speed of new contacts.
    btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0}, preOrigin{0, 0, 0};

    std::vector<PendingOp> pending;  // calls made before the body was built
    bool moveQueued = false, rotateQueued = false;
    bool repose = false;  // made kinematic: takes its transform's pose at the next sync
    Vec3 movePos;
    Quat moveRot;
};

struct JointRec {
    Joint* comp = nullptr;
    std::uint64_t id = 0;
    JointKind kind{};
    bool dead = false;
    std::unique_ptr<btTypedConstraint> constraint;
    bool inWorld = false;
    BodyRec* own = nullptr;
    BodyRec* connected = nullptr;  // null: the world
    // Frames in the own object's frame and in the connected object's frame (or the world),
    // fixed the first time the joint is built.
    bool framesKnown = false;
    btTransform frameOwn = btTransform::getIdentity();
    btTransform frameConnected = btTransform::getIdentity();
    bool hadConnected = false;           // connectedBody was set when first built
    Rigidbody* connectedComp = nullptr;  // what the frames were made for
    bool inert = false;                  // the connected body went away: stays off
    bool warned = false;                 // told the log it has no body
    std::vector<float> driven;           // the drive values applied last step: a change wakes the bodies
    bool applied = false;                // the constraint has been given the values in driven
};

}  // namespace vt::physics_detail
