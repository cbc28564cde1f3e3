// Where colliders belong (static, a body's child, a trigger a body carries) and building the Bullet
// side of bodies and static colliders when that changes.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/Pose.h"
#include "platform/physics/bullet/WorldImpl.h"

namespace vt::physics_detail {

namespace {

// Layers outside 0 to 31 share bit 0 rather than shifting out of range: layer 5 gives 32, while
// layers 0, -1 and 32 all give 1.
std::uint32_t layerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 1u; }

// Exact float comparison with no tolerance, so a pose that differs only by rounding counts as
// different.
bool sameTransform(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] && a.getBasis()[1] == b.getBasis()[1] &&
           a.getBasis()[2] == b.getBasis()[2];
}

bool isIdentity(const btTransform& t) { return sameTransform(t, btTransform::getIdentity()); }

}  // namespace

// Climbs from the collider's own object towards the root, and the nearest Rigidbody with a live
// record wins. One with no record, or a dead one, is passed over and the climb goes on, so a
// collider can fall to a body further up. Null means the collider is static.
BodyRec* WorldImpl::findBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().getComponent<Rigidbody>())
            if (rb->rec_ && !rb->rec_->dead) return rb->rec_;
    return nullptr;
}

// The collision object leaves the world before it is freed, because Bullet keeps a raw pointer to
// it. A collider on a body only marks that body dirty here; the body's lists name it until
// buildBody() fills them again.
void WorldImpl::detach(ColliderRec& r) {
    if (!r.placed) return;
    if (r.co && r.inWorld) world.removeCollisionObject(r.co.get());
    r.inWorld = false;
    r.co.reset();
    if (r.body) r.body->shapeDirty = true;
    r.body = nullptr;
    r.child = -1;
    r.placed = false;
}

void WorldImpl::rebuildTopology() {
    topologyDirty = false;
    restingSeen = ~std::uint64_t(0);  // resting pairs are looked at again
    bodyListDirty = true;
    // Joints lose bodies that go away; a joint whose connected body went away stays inert.
    for (auto& j : joints) {
        // Constraints refer to both of their bodies, so they are dropped before the loop below
        // takes dead bodies out of the world.
        bool ownGone = j->own && j->own->dead;
        bool conGone = j->connected && j->connected->dead;
        if (j->dead || ownGone || conGone) dropConstraint(*j);
        if (conGone) j->inert = true;
    }
    for (auto& b : bodies) {
        if (!b->dead) continue;
        if (b->rb && b->inWorld) world.removeRigidBody(b->rb.get());
        b->inWorld = false;
        // Solids have no collision object of their own, only a place in the body's shape, so
        // resetting the record is enough. With resolve set, the loop below finds them a new owner
        // in this same pass: a body further up, or none.
        for (ColliderRec* s : b->solids) s->placed = false, s->body = nullptr, s->resolve = true;
        for (ColliderRec* t : b->triggers) {
            if (t->co && t->inWorld) world.removeCollisionObject(t->co.get());
            t->inWorld = false;
            t->co.reset();
            t->placed = false;
            t->body = nullptr;
            t->resolve = true;
        }
        b->solids.clear();
        b->triggers.clear();
    }
    for (auto& r : colliders)
        if (r->dead) detach(*r);
    // Where the colliders that may have moved belong now.
    for (auto& rp : colliders) {
        ColliderRec& r = *rp;
        if (r.dead || !r.resolve) continue;
        r.resolve = false;
        BodyRec* owner = findBody(*r.comp);
        bool trig = r.comp->isTrigger;
        // Only a stale shape gets past this test with owner and trigger flag unchanged. On a body
        // that needs just a rebuild of the body; a stale static collider goes on to be detached
        // and placed afresh.
        if (r.placed && owner == r.body && trig == r.trigger && !r.shapeStale) continue;
        if (r.placed && owner == r.body && trig == r.trigger && owner) {
            owner->shapeDirty = true;  // a stale shape on a body: rebuilt with the body
            continue;
        }
        // detach() marks the old body dirty and the new owner is marked below, so a collider that
        // passes from one body to another rebuilds both.
        detach(r);
        r.body = owner;
        r.trigger = trig;
        r.placed = true;
        r.layer = r.object->layer();
        r.layerBits = layerBit(r.layer);
        r.poseVersion = r.object->transform().poseVersion();
        r.friction = r.comp->material.friction;
        r.restitution = r.comp->material.bounciness;
        r.shapeStale = true;  // margins differ between static and moving shapes
        if (owner) owner->shapeDirty = true;
    }
    // Bodies first (enable order), then static colliders (enable order): a fixed build order.
    for (auto& b : bodies)
        if (!b->dead && (!b->inWorld || b->shapeDirty)) buildBody(*b);
    for (auto& r : colliders)
        if (!r->dead && r->placed && !r->body && !r->inWorld) placeStatic(*r);
    // Needs the bodies built first, since a trigger's world pose comes from its body's frame.
    for (auto& b : bodies)
        if (!b->dead && b->inWorld) placeAttachedTriggers(*b);

    // Dead records are erased last: until buildBody() has given a body its new shape, the body may
    // still use the shape held by a dead collider's record. The body lists can point at erased
    // bodies until refreshBodyLists() runs.
    colliders.erase(std::remove_if(colliders.begin(), colliders.end(), [](auto& r) { return r->dead; }),
                    colliders.end());
    bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [](auto& b) { return b->dead; }), bodies.end());
}

void WorldImpl::refreshBodyLists() {
    bodyListDirty = false;
    ++bodyListVersion_;
    dynamicBodies.clear();
    kinematicBodies.clear();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        BodyRec& b = *bodies[i];
        // The index in bodies is the enable order. sync() merges and binary-searches by it, so the
        // lists must be filled in ascending order.
        b.order = static_cast<int>(i);
        if (b.inWorld && !b.kinematic) dynamicBodies.push_back(&b);
        if (b.inWorld && b.kinematic) kinematicBodies.push_back(&b);
    }
    writeback = dynamicBodies;
    bodyObjects.clear();
    for (auto& b : bodies)
        if (b->inWorld && !b->dead && b->object) bodyObjects.push_back(b->object);
    // Sorted by address for the binary search in underBody().
    std::sort(bodyObjects.begin(), bodyObjects.end());
    // Parents come before children, and the stable sort keeps enable order within a depth: bodies
    // A, B, C, D at depths 2, 0, 1, 0 are written as B, D, C, A.
    std::stable_sort(writeback.begin(), writeback.end(), [](BodyRec* a, BodyRec* b) { return a->depth < b->depth; });
    for (std::size_t i = 0; i < writeback.size(); ++i) writeback[i]->writebackOrder = static_cast<int>(i);
    // Bodies asleep now are left out of the per-step passes from here on.
    for (BodyRec* b : dynamicBodies)
        if (b->rb->getActivationState() == ISLAND_SLEEPING) restAsleep(*b);
}

void WorldImpl::placeStatic(ColliderRec& r) {
    r.shapeStale = true;
    // Without a shape the collider stays placed but out of the world, so the next
    // rebuildTopology() tries it again.
    if (!buildShape(r, false)) return;
    ChainPose cp = chainPose(r.object->transform(), nullptr, r.comp->center);
    r.local = cp.pose;
    r.co = std::make_unique<btCollisionObject>();
    r.co->setCollisionShape(r.shape.get());
    r.co->setWorldTransform(cp.pose);
    // Cast to Owner first, because scanColliders() reads the void pointer back as an Owner before
    // narrowing it to the record type.
    r.co->setUserPointer(static_cast<Owner*>(&r));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (r.edgeInfo) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    r.co->setCollisionFlags(flags);
    r.co->setFriction(r.friction);
    r.co->setRestitution(r.restitution);
    r.singleCollider = true;
    world.addCollisionObject(r.co.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Keeps isActive() false for static objects, so scanColliders() can skip a pair of a static
    // collider and a sleeping body.
    r.co->forceActivationState(ISLAND_SLEEPING);
    r.inWorld = true;
    r.object->transform().setPhysicsWatched(true);
}

// Builds a body for the first time or again after its shape changed. A rebuild keeps the same
// btRigidBody and swaps its shape, and its velocities are saved here and put back at the end.
void WorldImpl::buildBody(BodyRec& b) {
    Rigidbody& c = *b.comp;
    btVector3 keepLinear(0, 0, 0), keepAngular(0, 0, 0);
    bool rebuilt = b.rb != nullptr;
    if (rebuilt) {
        keepLinear = b.rb->getLinearVelocity();
        keepAngular = b.rb->getAngularVelocity();
        if (b.inWorld) world.removeRigidBody(b.rb.get());
        for (auto& j : joints)
            if (j->own == &b || j->connected == &b) dropConstraint(*j);
    }
    b.inWorld = false;
    // Trigger poses depend on the centre of mass, which may change. Clearing inWorld makes
    // placeAttachedTriggers() create their objects anew.
    for (ColliderRec* t : b.triggers) {
        if (t->co && t->inWorld) world.removeCollisionObject(t->co.get());
        t->inWorld = false;
        t->co.reset();
    }
    b.solids.clear();
    b.triggers.clear();
    Transform& tf = b.object->transform();
    for (auto& rp : colliders) {
        ColliderRec& r = *rp;
        if (r.dead || !r.placed || r.body != &b) continue;
        if (r.shapeStale || !r.shape)
            if (!buildShape(r, true)) continue;
        ChainPose cp = chainPose(r.object->transform(), &tf, r.comp->center);
        r.inObject = cp.pose;
        r.poseVersion = r.object->transform().poseVersion();
        if (r.trigger) {
            b.triggers.push_back(&r);
        } else {
            // The child index must match the order in which solids are added to the compound
            // below.
            r.child = static_cast<int>(b.solids.size());
            b.solids.push_back(&r);
        }
    }
    computeMass(b);
    // Colliders are placed relative to the centre of mass, the origin of a Bullet body: with com
    // at (0, 1, 0), a collider at (0, 3, 0) in the object gets local (0, 2, 0).
    btTransform toCom(btMatrix3x3::getIdentity(), -b.com);
    for (ColliderRec* s : b.solids) s->local = toCom * s->inObject;
    for (ColliderRec* t : b.triggers) t->local = toCom * t->inObject;

    // The old compound must outlive the swap below, as the rigid body points to it until
    // setCollisionShape().
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);
    btCollisionShape* shape = nullptr;
    // A lone solid sitting exactly at the centre of mass, unrotated, needs no compound around it.
    b.direct = b.solids.size() == 1 && isIdentity(b.solids[0]->local);
    if (b.solids.empty()) {
        if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
        shape = b.empty.get();
    } else if (b.direct) {
        shape = b.solids[0]->shape.get();
    } else {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (ColliderRec* s : b.solids) b.compound->addChildShape(s->local, s->shape.get());
        shape = b.compound.get();
    }
    std::uint32_t bits = 0;
    for (ColliderRec* s : b.solids) bits |= layerBit(s->layer);
    b.layerBits = bits ? bits : layerBit(b.object->layer());
    b.singleCollider = b.solids.size() == 1;

    if (!b.rb) {
        // Mass and inertia are placeholders until applyBodyFields(). There is no motion state, so
        // poses are copied by hand, here and in writebackPoses().
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, btVector3(1, 1, 1));
        info.m_linearDamping = 0;
        info.m_angularDamping = 0;
        b.rb = std::make_unique<btRigidBody>(info);
        b.rb->setUserPointer(static_cast<Owner*>(&b));
    } else {
        b.rb->setCollisionShape(shape);
    }
    oldCompound.reset();
    btTransform frame = worldPose(tf) * btTransform(btMatrix3x3::getIdentity(), b.com);
    b.rb->setCenterOfMassTransform(frame);
    b.poseVersion = tf.poseVersion();
    applyMaterial(b);
    // Must come before addRigidBody(), which reads the kinematic and gravity flags as the body
    // enters.
    applyBodyFields(b, true);
    world.addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    b.shapeDirty = false;
    bodyListDirty = true;
    if (rebuilt) {
        // Frozen axes stay at zero: (3, 4, 0) with Y frozen comes back as (3, 0, 0).
        b.rb->setLinearVelocity(keepLinear * b.linearFactor);
        b.rb->setAngularVelocity(keepAngular * b.angularFactor);
    }
    // Calls made before the body existed.
    std::vector<PendingOp> ops = std::move(b.pending);
    b.pending.clear();
    for (const PendingOp& op : ops) {
        switch (op.kind) {
            case PendingOp::Velocity:
                c.setVelocity(op.a);
                break;
            case PendingOp::AngularVelocity:
                c.setAngularVelocity(op.a);
                break;
            case PendingOp::Force:
                c.addForce(op.a, op.mode);
                break;
            case PendingOp::Torque:
                c.addTorque(op.a, op.mode);
                break;
            case PendingOp::ForceAt:
                c.addForceAtPosition(op.a, op.b, op.mode);
                break;
        }
    }
}

void WorldImpl::placeAttachedTriggers(BodyRec& b) {
    for (ColliderRec* t : b.triggers) {
        if (t->inWorld) continue;
        t->co = std::make_unique<btCollisionObject>();
        t->co->setCollisionShape(t->shape.get());
        t->co->setWorldTransform(b.rb->getWorldTransform() * t->local);
        t->co->setUserPointer(static_cast<Owner*>(t));
        t->co->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        t->singleCollider = true;
        world.addCollisionObject(t->co.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        // The trigger stays active even while the body that carries it sleeps.
        t->co->forceActivationState(DISABLE_DEACTIVATION);
        t->inWorld = true;
    }
}

// One material for the whole Bullet body when its colliders agree; otherwise the contact callback
// combines per collider.
void WorldImpl::applyMaterial(BodyRec& b) {
    if (!b.rb) return;
    bool mixed = false;
    for (ColliderRec* s : b.solids)
        if (s->friction != b.solids[0]->friction || s->restitution != b.solids[0]->restitution) mixed = true;
    // Mixed solids still give the body the first one's values, with the callback flag raised. A
    // body with no solids gets friction 0.6 and no bounce.
    float f = b.solids.empty() ? 0.6f : b.solids[0]->friction;
    float e = b.solids.empty() ? 0.0f : b.solids[0]->restitution;
    b.rb->setFriction(f);
    b.rb->setRestitution(e);
    int flags = b.rb->getCollisionFlags();
    if (mixed)
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    else
        flags &= ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    b.rb->setCollisionFlags(flags);
}

}  // namespace vt::physics_detail
