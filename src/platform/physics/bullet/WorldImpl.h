#pragma once
// The physics world's inside: Bullet objects and the records behind them. Private to the layer;
// the step's stages are listed in platform/physics/PhysicsWorld.h.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/bullet/DynamicsWorld.h"
#include "platform/physics/bullet/Filters.h"
#include "platform/physics/bullet/PairCache.h"
#include "platform/physics/bullet/Records.h"
#include "platform/physics/bullet/RowSolver.h"

namespace vt {
class Engine;
class Component;
class Collider;
class Rigidbody;
class Joint;
class Behaviour;
struct Collision;
}  // namespace vt

namespace vt::physics_detail {

// A pair of colliders touching (or overlapping, for triggers) after a step; lo has the lower id.
struct PairKey {
    std::uint64_t lo = 0, hi = 0;
    bool trigger = false;
    auto operator<=>(const PairKey&) const = default;
};

struct PairState {
    PairKey key;
    ColliderRec* lo = nullptr;
    ColliderRec* hi = nullptr;
    bool entered = false;  // its enter / begin was delivered
};

// One contact point of a pair, oriented from hi toward lo.
struct Touch {
    PairKey key;
    ColliderRec* lo;
    ColliderRec* hi;
    btVector3 onLo, onHi;  // points on each surface
    btVector3 normal;      // from hi toward lo
    float distance;
    float impulse;
};

class WorldImpl {
public:
    explicit WorldImpl(Engine& engine);
    ~WorldImpl();
    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    // Component hooks.
    void addBody(Rigidbody& c);
    void removeBody(Rigidbody& c);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void refreshCollider(Collider& c);
    void addJoint(Joint& c);
    void removeJoint(Joint& c);
    // Applies changed scene fields of a body now (before a force or velocity call uses them).
    void applyBodyFields(BodyRec& b, bool all);

    void step(float dt);

    // Filtering.
    bool layersTouch(std::uint32_t a, std::uint32_t b) const;
    bool collidersMayTouch(const ColliderRec& a, const ColliderRec& b) const;
    bool isIgnored(std::uint64_t a, std::uint64_t b) const;
    void setLayerIgnore(int a, int b, bool ignore);
    void setColliderIgnore(const Collider& a, const Collider& b, bool ignore);
    // The collider of a Bullet object (a child index for compounds), or null.
    ColliderRec* colliderAt(const btCollisionObject* o, int index) const;
    static BodyRec* bodyOf(const Owner* o);
    // Brings a static collider's trigger flag and material up to date from inside the step.
    void refreshStaticInStep(ColliderRec& r);

    Engine& engine;
    PhysicsSettings settings;

    // Bullet, in construction order.
    // Bullet's pools of contact manifolds and algorithms (some 4 MB at 4,096, all touched when
    // made). Cut to 512 they saved that memory but a level's ride ran 15-20 % slower (past the
    // pool every new pair takes from the heap), so they stay at Bullet's default size.
    static btDefaultCollisionConstructionInfo poolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 4096;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 4096;
        return info;
    }
    btDefaultCollisionConfiguration config{poolSizes()};
    Dispatcher dispatcher{&config};
    PairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    RowSolver solver;
    std::vector<BodyRec*> dynamicBodies;  // in the world, not kinematic
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config, &pairCache};
    OverlapFilter overlapFilter;
    std::unique_ptr<btRigidBody> fixedBody;  // the world side of joints without a connected body

    std::vector<std::unique_ptr<BodyRec>> bodies;  // enable order
    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<std::unique_ptr<JointRec>> joints;
    std::vector<BodyRec*> writeback;             // dynamic bodies, parents before children
    std::vector<BodyRec*> kinematicBodies;       // in the world, enable order
    std::vector<const GameObject*> bodyObjects;  // objects of the bodies in the world, sorted
    bool topologyDirty = false;
    bool bodyListDirty = false;

    std::uint32_t awakeLayerBits = 0;       // bodies on these layers never sleep
    std::array<int, 32> jointIterations{};  // per layer of the joint's object; 0 = the world's
    // Whether the body may fall asleep when it comes to rest.
    bool maySleep(const BodyRec& b) const;
    std::array<std::uint32_t, 32> collides{};                           // bit j of collides[i]: layers i and j touch
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ignoredPairs;  // sorted, (low id, high id)

    std::vector<PairState> pairs;                   // sorted by key; touching or just parted
    std::vector<PairState> resting;                 // sorted by key; touching, both sides asleep (or one static)
    std::uint64_t restingSeen = ~std::uint64_t(0);  // the world's live-adds count when resting was checked
    std::vector<Touch> touches;                     // this step's contact points (kept to reuse its memory)
    long long steps = 0;
    std::uint64_t scannedEpoch = ~std::uint64_t(0);  // the world's watch epoch at the last full scan
    int balancedLeaves = 0;                          // objects in the broadphase's still tree when last balanced

private:
    void balanceStillTree();
    // The dynamic bodies that may be awake (the world's live list), sorted by enable order or by
    // write-back order. Sleeping bodies are left alone by the per-step passes.
    const std::vector<BodyRec*>& awakeBodies(bool writebackOrder);
    void restAsleep(BodyRec& b);
    std::vector<BodyRec*> awakeByOrder_, awakeByWriteback_;
    struct Seen {
        std::uint64_t live = ~std::uint64_t(0), lists = ~std::uint64_t(0);
    } awakeSeen_[2];
    std::uint64_t bodyListVersion_ = 0;
    std::vector<int> pairScratch_;
    std::vector<const btPersistentManifold*> manifoldScratch_;
    std::vector<int> manifoldIndices_;
    IndexSorter sorter_;
    // Sync, write-back (WorldSync.cpp).
    void sync();
    void scanColliders();
    void scanCollider(ColliderRec& r);
    void teleportIfMoved(BodyRec& b);
    bool underBody(const GameObject& o) const;
    const Transform::ParentFrame& parentFrameOf(const Transform& tf);
    struct ParentEntry {
        const Transform* parent;
        Transform::ParentFrame frame;
    };
    std::vector<ParentEntry> parentFrames_;  // the parents of this write-back's bodies
    void capturePreStep();
    void writebackPoses();
    void cleanPairs(btCollisionObject* o);
    void cleanPairsWithLayers(std::uint32_t bits);
    // Where colliders belong, building bodies and static colliders (WorldTopology.cpp).
    void rebuildTopology();
    BodyRec* findBody(const Collider& c) const;
    void detach(ColliderRec& r);
    void placeStatic(ColliderRec& r);
    void buildBody(BodyRec& b);
    void placeAttachedTriggers(BodyRec& b);
    void applyMaterial(BodyRec& b);
    void refreshBodyLists();
    // Shapes and mass (WorldShapes.cpp).
    bool buildShape(ColliderRec& r, bool onBody);
    void computeMass(BodyRec& b);
    // Joints (WorldJoints.cpp).
    void syncJoints();
    void buildJoint(JointRec& j);
    void dropConstraint(JointRec& j);
    void driveJoints(float dt);
    // A joint's drive values of this step (33 for a configurable joint, 11 for a hinge).
    struct DriveValues {
        float v[40];
        int n = 0;
        void add(float x) { v[n++] = x; }
    };
    bool takeDrive(JointRec& j, const DriveValues& now);
    // Contacts (WorldContacts.cpp).
    void gatherAndDispatch();
    bool awakeManifolds(std::vector<const btPersistentManifold*>& out);
    void exitPairsOf(ColliderRec& r);
    void deliverTrigger(const PairState& p, bool enter);
    void deliverCollision(const PairState& p, const std::vector<Touch>& touches, std::size_t first, std::size_t count);

public:
    // Contact delivery to one side: the collider's object, then its body's object if different.
    void forEachReceiver(ColliderRec& side, const std::function<void(Behaviour&)>& fn);
    PairState* findPair(const PairKey& k);
};

// The world a component talks to, or null when its engine has no physics world.
WorldImpl* worldFor(const Component& c);

}  // namespace vt::physics_detail
