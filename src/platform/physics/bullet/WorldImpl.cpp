/*
 * Sets up the Bullet world from the project's settings, keeps a record for each physics component,
 * and advances the simulation. The world owns the records; a component and its record point at
 * each other, and the link is cut when either side ends. The add, remove and refresh hooks build
 * no Bullet objects: they create records, mark them dead or raise flags. A step syncs and drives
 * joints before simulating, then handles new sleepers, writes poses back and delivers contact
 * events last.
 */
#include "platform/physics/bullet/WorldImpl.h"

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/StillTree.h"

namespace vt::physics_detail {

ColliderRec::~ColliderRec() = default;
BodyRec::~BodyRec() = default;

WorldImpl* worldFor(const Component& c) {
    GameObject& o = c.gameObject();
    if (!o.world().hasEngine()) return nullptr;
    auto* pw = o.world().engine().service<PhysicsWorld>();
    return pw ? &pw->impl() : nullptr;
}

WorldImpl::WorldImpl(Engine& e) : engine(e) {
    installGlobalCallbacks();
    const auto& project = e.project();
    // The project is const, so its "physics" key is looked up only once known to exist; otherwise
    // a null value goes to the parser.
    auto section = project.is_object() && project.contains("physics") ? project["physics"] : nlohmann::json();
    settings = PhysicsSettings::fromJson(section, e.log());

    world.setGravity(toBt(settings.gravity));
    world.sleepDelay = settings.sleepDelay;
    btContactSolverInfo& si = world.getSolverInfo();
    si.m_numIterations = settings.solverIterations;
    si.m_erp = settings.erp;
    si.m_erp2 = settings.contactErp;
    si.m_frictionERP = settings.contactErp;
    si.m_splitImpulse = settings.splitImpulse ? 1 : 0;
    si.m_splitImpulsePenetrationThreshold = settings.splitImpulsePenetrationThreshold;
    // Static colliders are put to sleep; their bounds are updated when they move, not every step.
    world.setForceUpdateAllAabbs(false);
    // The dispatcher is constructed before the world, so it can only be given this pointer here.
    dispatcher.world = &world;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&overlapFilter);

    // Zero mass makes the body static, so a joint anchored to it is anchored to the world.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, nullptr);
    fixedBody = std::make_unique<btRigidBody>(info);

    // Every layer pair starts out colliding; the listed exceptions are then cleared, so the fill
    // has to come first.
    collides.fill(0xffffffffu);
    for (auto& [a, b] : settings.ignoreLayerCollisions) {
        int ia = e.layers().index(a), ib = e.layers().index(b);
        if (ia < 0 || ib < 0) {
            e.log().write("PHYSICS: project.json physics.ignoreLayerCollisions: no layer named '" + (ia < 0 ? a : b) +
                          "'");
            continue;
        }
        setLayerIgnore(ia, ib, true);
    }
    for (const auto& [name, n] : settings.jointSolverIterations) {
        int i = e.layers().index(name);
        // The upper bound protects the 32-entry array here, and the 32-bit shift in the loop
        // below, where layer 3 sets bit value 8.
        if (i < 0 || i >= 32)
            e.log().write("PHYSICS: project.json physics.jointSolverIterations: no layer named '" + name + "'");
        else
            jointIterations[static_cast<std::size_t>(i)] = n;
    }
    for (const std::string& name : settings.neverSleepLayers) {
        int i = e.layers().index(name);
        if (i < 0 || i >= 32)
            e.log().write("PHYSICS: project.json physics.neverSleepLayers: no layer named '" + name + "'");
        else
            awakeLayerBits |= 1u << i;
    }
}

// Constraints go first because they refer to the bodies, and objects leave the Bullet world before
// their records are freed. Components may outlive this world, so their record pointers are nulled.
WorldImpl::~WorldImpl() {
    for (auto& j : joints) {
        dropConstraint(*j);
        if (j->comp) j->comp->rec_ = nullptr;
    }
    for (auto& c : colliders) {
        if (c->co && c->inWorld) world.removeCollisionObject(c->co.get());
        if (c->comp) c->comp->rec_ = nullptr;
    }
    for (auto& b : bodies) {
        if (b->rb && b->inWorld) world.removeRigidBody(b->rb.get());
        if (b->comp) b->comp->rec_ = nullptr;
    }
    dynamicBodies.clear();
    joints.clear();
    bodies.clear();
    colliders.clear();
}

void WorldImpl::addBody(Rigidbody& c) {
    auto r = std::make_unique<BodyRec>(this);
    r->comp = &c;
    r->object = &c.gameObject();
    r->id = c.id();
    c.rec_ = r.get();
    bodies.push_back(std::move(r));
    // Colliders below it may now belong to it.
    for (Collider* col : c.gameObject().getComponentsInChildren<Collider>(true))
        if (col->rec_) col->rec_->resolve = true;
    topologyDirty = true;
}

void WorldImpl::removeBody(Rigidbody& c) {
    BodyRec* r = c.rec_;
    if (!r) return;
    // The record stays in the list, only marked dead, since its colliders and Bullet object can
    // still point to it. With the component's pointer cleared, a second removal does nothing.
    r->dead = true;
    r->comp = nullptr;
    c.rec_ = nullptr;
    // Its colliders go to a body above it or become static.
    for (ColliderRec* s : r->solids) s->resolve = true;
    for (ColliderRec* t : r->triggers) t->resolve = true;
    topologyDirty = true;
}

void WorldImpl::addCollider(Collider& c) {
    auto r = std::make_unique<ColliderRec>(this);
    r->comp = &c;
    r->object = &c.gameObject();
    r->id = c.id();
    r->kind = c.shapeKind();
    r->layer = r->object->layer();
    c.rec_ = r.get();
    colliders.push_back(std::move(r));
    topologyDirty = true;
}

void WorldImpl::removeCollider(Collider& c) {
    ColliderRec* r = c.rec_;
    if (!r) return;
    // Must run while the record still has its component: exitPairsOf delivers no trigger exits
    // without it. It also takes the record out of both pair lists.
    exitPairsOf(*r);
    r->dead = true;
    r->comp = nullptr;
    r->object = nullptr;
    c.rec_ = nullptr;
    topologyDirty = true;
}

void WorldImpl::refreshCollider(Collider& c) {
    if (!c.rec_) return;
    c.rec_->shapeStale = true;
    c.rec_->resolve = true;
    c.rec_->kind = c.shapeKind();
    topologyDirty = true;
}

void WorldImpl::addJoint(Joint& c) {
    auto r = std::make_unique<JointRec>();
    r->comp = &c;
    r->id = c.id();
    r->kind = c.jointKind();
    c.rec_ = r.get();
    joints.push_back(std::move(r));
}

void WorldImpl::removeJoint(Joint& c) {
    JointRec* r = c.rec_;
    if (!r) return;
    // The constraint is not dropped here; the record is only marked.
    r->dead = true;
    r->comp = nullptr;
    c.rec_ = nullptr;
}

// The order matters: contact events come last, so handlers run after the poses are written back,
// and what they add or remove changes records and flags after this step's simulation is done.
void WorldImpl::step(float dt) {
    world.absorbWoken();  // bodies game code called since the last step
    sync();
    driveJoints(dt);
    // Repeated so that bodies woken by the sync or the joint drives are taken in before the
    // pre-step capture and the simulation.
    world.absorbWoken();
    capturePreStep();
    // Zero substeps makes Bullet advance once by exactly dt, without splitting or interpolating.
    world.stepSimulation(dt, 0, dt);
    ++steps;
    world.dropSleepers([this](btRigidBody* rb) {
        auto* owner = static_cast<Owner*>(rb->getUserPointer());
        if (owner && owner->kind == OwnerKind::Body) restAsleep(*static_cast<BodyRec*>(owner));
    });
    balanceStillTree();
    writebackPoses();
    gatherAndDispatch();
}

// The qualifier is needed: inside the class the member's own name hides the free function.
void WorldImpl::balanceStillTree() { physics_detail::balanceStillTree(broadphase, balancedLeaves); }

// A body that fell asleep: what the per-step passes would keep writing is set once (its velocity
// is zero now), and its transform is watched, so that game code moving it is noticed.
void WorldImpl::restAsleep(BodyRec& b) {
    if (b.dead || !b.rb || !b.inWorld || b.kinematic) return;
    // Contact delivery computes relative velocity from these values, so stale ones would give a
    // sleeping body the speed it had before it came to rest.
    b.preLinear = b.rb->getLinearVelocity();
    b.preAngular = b.rb->getAngularVelocity();
    b.preOrigin = b.rb->getCenterOfMassPosition();
    if (b.object) b.object->transform().setPhysicsWatched(true);
}

// Built again only when the live list or the body lists changed.
const std::vector<BodyRec*>& WorldImpl::awakeBodies(bool writebackOrder) {
    const std::vector<btRigidBody*>& live = world.live();
    std::vector<BodyRec*>& out = writebackOrder ? awakeByWriteback_ : awakeByOrder_;
    Seen& seen = awakeSeen_[writebackOrder ? 1 : 0];
    if (seen.live == world.liveVersion() && seen.lists == bodyListVersion_) return out;
    seen = {world.liveVersion(), bodyListVersion_};
    out.clear();
    for (btRigidBody* rb : live) {
        auto* owner = static_cast<Owner*>(rb->getUserPointer());
        if (!owner || owner->kind != OwnerKind::Body) continue;
        auto* b = static_cast<BodyRec*>(owner);
        if (!b->dead && b->inWorld && !b->kinematic) out.push_back(b);
    }
    if (writebackOrder)
        std::sort(out.begin(), out.end(),
                  [](const BodyRec* x, const BodyRec* y) { return x->writebackOrder < y->writebackOrder; });
    else
        std::sort(out.begin(), out.end(), [](const BodyRec* x, const BodyRec* y) { return x->order < y->order; });
    return out;
}

// Gives null for a collider that belongs to no body, as well as for a null owner.
BodyRec* WorldImpl::bodyOf(const Owner* o) {
    if (!o) return nullptr;
    if (o->kind == OwnerKind::Body) return static_cast<BodyRec*>(const_cast<Owner*>(o));
    return static_cast<const ColliderRec*>(o)->body;
}

// A direct body has one collider, so the index is ignored. Otherwise the index picks from solids,
// whose order must match the compound's children: with three solids, 2 gives the last, while 3 or
// -1 gives null. Callers must handle null, as gatherAndDispatch does by skipping the point.
ColliderRec* WorldImpl::colliderAt(const btCollisionObject* o, int index) const {
    auto* owner = static_cast<Owner*>(o->getUserPointer());
    if (!owner) return nullptr;
    if (owner->kind == OwnerKind::Collider) return static_cast<ColliderRec*>(owner);
    auto* b = static_cast<BodyRec*>(owner);
    if (b->direct) return b->solids.empty() ? nullptr : b->solids[0];
    if (index < 0 || index >= static_cast<int>(b->solids.size())) return nullptr;
    return b->solids[static_cast<std::size_t>(index)];
}

}  // namespace vt::physics_detail
