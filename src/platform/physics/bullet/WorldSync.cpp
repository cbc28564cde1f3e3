// Stage 1 of the step (sync), stage 4 (write-back) and the lists they keep.
#include <algorithm>
#include <iterator>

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

bool asleep(const BodyRec& b) { return b.rb && b.rb->getActivationState() == ISLAND_SLEEPING; }

std::uint32_t layerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 1u; }

bool sameTransform(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] && a.getBasis()[1] == b.getBasis()[1] &&
           a.getBasis()[2] == b.getBasis()[2];
}

int depthOf(const GameObject& o) {
    int d = 0;
    for (const Transform* t = o.transform().parent(); t; t = t->parent()) ++d;
    return d;
}

}  // namespace

void WorldImpl::sync() {
    // Sleeping bodies' transforms are watched: unless game code set a watched transform or a layer
    // (or the topology changes), only the bodies that may be awake, and kinematic ones, are looked at.
    const bool all = topologyDirty || engine.world().watchEpoch() != scannedEpoch;
    scanColliders();
    std::vector<BodyRec*> some;
    if (!all) {
        const std::vector<BodyRec*>& awake = awakeBodies(false);
        some.reserve(awake.size() + kinematicBodies.size());
        std::merge(awake.begin(), awake.end(), kinematicBodies.begin(), kinematicBodies.end(), std::back_inserter(some),
                   [](const BodyRec* x, const BodyRec* y) { return x->order < y->order; });
    }
    auto checkFrame = [this](BodyRec& b) {
        if (b.dead || !b.inWorld || b.shapeDirty || asleep(b)) return;
        Rigidbody& c = *b.comp;
        // The centre of mass moves the body frame: a new frame is a rebuild.
        if (c.automaticCenterOfMass != b.autoCom || (!c.automaticCenterOfMass && !(c.centerOfMass == b.comField)))
            b.shapeDirty = true;
        if (b.shapeDirty) topologyDirty = true;
    };
    if (all)
        for (auto& b : bodies) checkFrame(*b);
    else
        for (BodyRec* b : some) checkFrame(*b);
    const bool rebuilt = topologyDirty;
    if (topologyDirty) rebuildTopology();
    auto update = [this](BodyRec& b) {
        if (!b.inWorld) return;
        // A sleeping body is looked at again when game code moves it or calls it, or it wakes.
        if (asleep(b) && b.object->transform().poseVersion() == b.poseVersion) return;
        applyBodyFields(b, false);
        teleportIfMoved(b);
        int d = depthOf(*b.object);
        if (d != b.depth) b.depth = d, bodyListDirty = true;
    };
    if (all || rebuilt) {
        for (auto& b : bodies) update(*b);
    } else {
        for (BodyRec* b : some) update(*b);
        // Bodies woken on the way (held by a joint to a kinematic body that moved).
        world.absorbWoken();
        for (BodyRec* b : awakeBodies(false))
            if (!std::binary_search(some.begin(), some.end(), b,
                                    [](const BodyRec* x, const BodyRec* y) { return x->order < y->order; }))
                update(*b);
    }
    if (bodyListDirty) refreshBodyLists();
    syncJoints();
}

// Per step: trigger flags, layers, materials and moved transforms of placed colliders. Colliders on
// bodies are looked at every step. Static ones only when something may have changed them: a
// watched transform or a layer was set (the world's epoch moved), or they are near something that
// moves (in a broadphase pair); a static collider that a body first comes near is brought up to
// date by the overlap filter before any contact is made.
void WorldImpl::scanColliders() {
    const std::uint64_t epoch = engine.world().watchEpoch();
    if (epoch != scannedEpoch || topologyDirty) {
        scannedEpoch = epoch;
        for (std::size_t i = 0; i < colliders.size(); ++i) scanCollider(*colliders[i]);
        return;
    }
    auto scanBody = [this](BodyRec& b) {
        if (b.dead || !b.inWorld || asleep(b)) return;
        for (ColliderRec* s : b.solids) scanCollider(*s);
        for (ColliderRec* t : b.triggers) scanCollider(*t);
    };
    {
        const std::vector<BodyRec*>& awake = awakeBodies(false);
        std::size_t k = 0;
        for (BodyRec* b : awake) {  // in enable order, kinematic bodies among them
            while (k < kinematicBodies.size() && kinematicBodies[k]->order < b->order) scanBody(*kinematicBodies[k++]);
            scanBody(*b);
        }
        while (k < kinematicBodies.size()) scanBody(*kinematicBodies[k++]);
    }
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    const int n = cache->getNumOverlappingPairs();
    btBroadphasePair* pairs = n ? cache->getOverlappingPairArrayPtr() : nullptr;
    const bool some = world.awakePairs(pairScratch_);
    const int count = some ? static_cast<int>(pairScratch_.size()) : n;
    for (int j = 0; j < count; ++j) {
        const int i = some ? pairScratch_[static_cast<std::size_t>(j)] : j;
        auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (!a->isActive() && !b->isActive()) continue;  // asleep against static: no contact is computed
        for (btBroadphaseProxy* p : {pairs[i].m_pProxy0, pairs[i].m_pProxy1}) {
            auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
            auto* owner = static_cast<Owner*>(o->getUserPointer());
            if (!owner || owner->world != this || owner->kind != OwnerKind::Collider) continue;
            auto* r = static_cast<ColliderRec*>(owner);
            if (!r->body) scanCollider(*r);
        }
    }
}

void WorldImpl::scanCollider(ColliderRec& r) {
    if (r.dead || !r.placed) return;
    Collider& c = *r.comp;
    if (c.isTrigger != r.trigger) {
        r.resolve = topologyDirty = true;
        return;
    }
    GameObject& o = *r.object;
    if (o.layer() != r.layer) {
        r.layer = o.layer();
        if (r.body) {
            std::uint32_t bits = 0;
            for (ColliderRec* s : r.body->solids) bits |= layerBit(s->layer);
            if (!r.trigger) r.body->layerBits = bits ? bits : layerBit(r.body->object->layer());
            if (r.body->rb && r.body->inWorld && !r.trigger) cleanPairs(r.body->rb.get());
            // A body moved onto (or off) a layer that never sleeps.
            if (r.body->rb && !r.body->kinematic) {
                bool awake = r.body->rb->getActivationState() == DISABLE_DEACTIVATION;
                if (awake == maySleep(*r.body)) {
                    r.body->rb->forceActivationState(awake ? ACTIVE_TAG : DISABLE_DEACTIVATION);
                    world.noteWake(r.body->rb.get());
                }
            }
        }
        r.layerBits = layerBit(r.layer);
        if (r.co && r.inWorld) cleanPairs(r.co.get());
    }
    if (c.material.friction != r.friction || c.material.bounciness != r.restitution) {
        r.friction = c.material.friction;
        r.restitution = c.material.bounciness;
        if (r.co) {
            r.co->setFriction(r.friction);
            r.co->setRestitution(r.restitution);
        }
        if (r.body && !r.trigger) applyMaterial(*r.body);
    }
    unsigned v = o.transform().poseVersion();
    if (v == r.poseVersion) return;
    r.poseVersion = v;
    // Moved by game code, perhaps under another parent: it may belong to another body now.
    if (findBody(c) != r.body) {
        r.resolve = topologyDirty = true;
        return;
    }
    if (!r.shape) return;
    if (!r.body) {
        ChainPose cp = chainPose(o.transform(), nullptr, c.center);
        if (cp.scale != r.shapeScale) {
            r.shapeStale = r.resolve = true;
            topologyDirty = true;
            return;
        }
        r.local = cp.pose;
        r.co->setWorldTransform(cp.pose);
        if (r.inWorld) world.updateSingleAabb(r.co.get());
    } else {
        ChainPose cp = chainPose(o.transform(), &r.body->object->transform(), c.center);
        if (cp.scale != r.shapeScale) {
            r.shapeStale = true;
            r.body->shapeDirty = true;
            topologyDirty = true;
        } else if (!sameTransform(cp.pose, r.inObject)) {
            r.inObject = cp.pose;
            if (r.trigger) {
                r.local = btTransform(btMatrix3x3::getIdentity(), -r.body->com) * r.inObject;
            } else {
                r.body->shapeDirty = true;
                topologyDirty = true;
            }
        }
    }
}

// A static collider first met by something moving, during the step: its trigger flag and
// material take effect before its first contact (it had no pair, so nothing else knows it).
void WorldImpl::refreshStaticInStep(ColliderRec& r) {
    if (r.dead || !r.placed || r.body || !r.co || !r.comp) return;
    const Collider& c = *r.comp;
    if (c.isTrigger != r.trigger) {
        r.trigger = c.isTrigger;
        int flags = r.co->getCollisionFlags();
        r.co->setCollisionFlags(r.trigger ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                                          : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    if (c.material.friction != r.friction || c.material.bounciness != r.restitution) {
        r.friction = c.material.friction;
        r.restitution = c.material.bounciness;
        r.co->setFriction(r.friction);
        r.co->setRestitution(r.restitution);
    }
}

void WorldImpl::applyBodyFields(BodyRec& b, bool all) {
    if (!b.rb || !b.comp) return;
    Rigidbody& c = *b.comp;
    btRigidBody& rb = *b.rb;
    bool massChanged = all;
    // Switching kinematic takes the body out of the world and back (Bullet sorts bodies on entry).
    bool readd = false;
    if (all || c.isKinematic != b.kinematic) {
        readd = !all && b.inWorld;
        if (readd) world.removeRigidBody(&rb);
        int flags = rb.getCollisionFlags();
        rb.setCollisionFlags(c.isKinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT
                                           : flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        b.kinematic = c.isKinematic;
        b.repose = b.kinematic;
        massChanged = true;
        if (!maySleep(b))
            rb.forceActivationState(DISABLE_DEACTIVATION);
        else
            rb.forceActivationState(ACTIVE_TAG);
        bodyListDirty = true;
    }
    bool changed = false;  // a field changed: a sleeping body wakes to feel it
    if (massChanged || c.mass != b.mass || c.automaticInertiaTensor != b.autoInertia ||
        !(c.inertiaTensor == b.inertiaField) || !(c.addedInertia == b.addedInertia)) {
        changed = true;
        if (c.mass <= 0 && c.mass != b.mass)
            engine.log().write("PHYSICS: Rigidbody on '" + b.object->path() + "' has mass " + std::to_string(c.mass) +
                               ", using 0.0001 kg");
        b.mass = c.mass;
        b.autoInertia = c.automaticInertiaTensor;
        b.inertiaField = c.inertiaTensor;
        b.addedInertia = c.addedInertia;
        float m = std::max(c.mass, 1e-4f);
        btVector3 inertia = c.automaticInertiaTensor ? b.unitInertia * m : toBt(c.inertiaTensor);
        inertia += toBt(c.addedInertia);
        inertia.setMax(btVector3(0, 0, 0));
        if (b.kinematic) {
            rb.setMassProps(0, btVector3(0, 0, 0));
        } else {
            rb.setMassProps(m, inertia);
        }
        rb.updateInertiaTensor();
    }
    if (readd) {
        // A body let go keeps the velocity its kinematic motion had (a ragdoll flies on).
        world.addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
    }
    if (all || c.useGravity != b.gravity) {
        changed = true;
        b.gravity = c.useGravity;
        int f = rb.getFlags();
        rb.setFlags(c.useGravity ? f & ~BT_DISABLE_WORLD_GRAVITY : f | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(c.useGravity ? world.getGravity() : btVector3(0, 0, 0));
    }
    if (b.drag != std::max(0.0f, c.drag) || b.angularDrag != std::max(0.0f, c.angularDrag) ||
        b.maxAngularVelocity != std::max(0.0f, c.maxAngularVelocity))
        changed = true;
    b.drag = std::max(0.0f, c.drag);
    b.angularDrag = std::max(0.0f, c.angularDrag);
    b.maxAngularVelocity = std::max(0.0f, c.maxAngularVelocity);
    if (all || c.constraints != b.constraints) {
        changed = true;
        b.constraints = c.constraints;
        auto freeAxis = [&](RigidbodyConstraints f) { return hasAll(c.constraints, f) ? btScalar(0) : btScalar(1); };
        b.linearFactor =
            btVector3(freeAxis(RigidbodyConstraints::FreezePositionX), freeAxis(RigidbodyConstraints::FreezePositionY),
                      freeAxis(RigidbodyConstraints::FreezePositionZ));
        b.angularFactor =
            btVector3(freeAxis(RigidbodyConstraints::FreezeRotationX), freeAxis(RigidbodyConstraints::FreezeRotationY),
                      freeAxis(RigidbodyConstraints::FreezeRotationZ));
        rb.setLinearFactor(b.linearFactor);
        rb.setAngularFactor(b.angularFactor);
        rb.setLinearVelocity(rb.getLinearVelocity() * b.linearFactor);
        rb.setAngularVelocity(rb.getAngularVelocity() * b.angularFactor);
    }
    if (all || c.continuousCollision != b.ccd || c.ccdMotionThreshold != b.ccdThreshold ||
        c.ccdSweptSphereRadius != b.ccdRadius) {
        b.ccd = c.continuousCollision;
        b.ccdThreshold = c.ccdMotionThreshold;
        b.ccdRadius = c.ccdSweptSphereRadius;
        float threshold = 0, radius = 0;
        if (b.ccd) {
            btVector3 lo, hi;
            rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 half = (hi - lo) * 0.5f;
            float minHalf = std::max(0.01f, std::min({half.x(), half.y(), half.z()}));
            threshold = b.ccdThreshold > 0 ? b.ccdThreshold : 0.5f * minHalf;
            radius = b.ccdRadius > 0 ? b.ccdRadius : 0.8f * minHalf;
        }
        rb.setCcdMotionThreshold(threshold);
        rb.setCcdSweptSphereRadius(radius);
    }
    if (changed && !all && rb.getActivationState() != DISABLE_DEACTIVATION) {
        rb.activate(true);
        world.noteWake(&rb);
    }
}

bool WorldImpl::maySleep(const BodyRec& b) const {
    if (b.kinematic || !settings.sleeping) return false;
    const std::uint32_t layers = b.layerBits | (b.object ? layerBit(b.object->layer()) : 0u);
    return (layers & awakeLayerBits) == 0;
}

void WorldImpl::teleportIfMoved(BodyRec& b) {
    Transform& tf = b.object->transform();
    bool moved = tf.poseVersion() != b.poseVersion;
    // Kinematic bodies follow their transform: a parent moved by the simulation (a body's write-back
    // sets no version) moves them without a version change. Game code moving any parent does.
    if (!moved && !b.moveQueued && !b.rotateQueued && !b.repose && (!b.kinematic || !underBody(*b.object))) return;
    b.poseVersion = tf.poseVersion();
    b.repose = false;
    btTransform pose = worldPose(tf);
    if (b.moveQueued) pose.setOrigin(toBt(b.movePos));
    if (b.rotateQueued) pose.setRotation(toBt(b.moveRot.normalized()));
    btTransform frame = pose * btTransform(btMatrix3x3::getIdentity(), b.com);
    if (b.kinematic) {
        // Bodies held by joints to a kinematic body that moves must not sleep through it (Bullet's
        // islands do not join across kinematic bodies).
        if (!sameTransform(frame, b.rb->getWorldTransform()))
            for (auto& j : joints)
                if (j->inWorld && (j->own == &b || j->connected == &b))
                    for (BodyRec* other : {j->own, j->connected})
                        if (other && other != &b && other->rb &&
                            other->rb->getActivationState() != DISABLE_DEACTIVATION) {
                            other->rb->activate(true);
                            world.noteWake(other->rb.get());
                        }
        // Bullet derives the kinematic body's velocity from the move, so it pushes what it meets.
        b.rb->setWorldTransform(frame);
    } else {
        b.rb->setCenterOfMassTransform(frame);
        b.rb->activate(true);
        world.noteWake(b.rb.get());
        b.moveQueued = b.rotateQueued = false;
    }
    for (ColliderRec* t : b.triggers)
        if (t->co) t->co->setWorldTransform(frame * t->local);
}

bool WorldImpl::underBody(const GameObject& o) const {
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        if (std::binary_search(bodyObjects.begin(), bodyObjects.end(), &t->gameObject())) return true;
    return false;
}

// Sleeping bodies keep what was captured when they fell asleep (nothing has moved them since).
void WorldImpl::capturePreStep() {
    for (BodyRec* b : awakeBodies(false)) {
        b->preLinear = b->rb->getLinearVelocity();
        b->preAngular = b->rb->getAngularVelocity();
        b->preOrigin = b->rb->getCenterOfMassPosition();
        b->object->transform().setPhysicsWatched(false);
    }
    for (BodyRec* b : kinematicBodies) {
        b->preLinear = b->rb->getLinearVelocity();
        b->preAngular = b->rb->getAngularVelocity();
        b->preOrigin = b->rb->getCenterOfMassPosition();
    }
}

// The parent's frame of a body being written back, computed once a pass per parent: bodies are
// written parents first (by depth), so a parent that is itself a body (or under one) is already
// where this pass puts it when its first child asks.
const Transform::ParentFrame& WorldImpl::parentFrameOf(const Transform& tf) {
    // Only the last few parents are looked through (a level with many props under many parents
    // must not cost a search of all of them per body); a parent met again is computed again.
    const Transform* parent = tf.parent();
    const std::size_t n = parentFrames_.size();
    for (std::size_t i = n; i-- > 0 && i + 8 >= n;)
        if (parentFrames_[i].parent == parent) return parentFrames_[i].frame;
    parentFrames_.push_back({parent, tf.parentFrame()});
    return parentFrames_.back().frame;
}

void WorldImpl::writebackPoses() {
    auto writeDynamic = [](BodyRec& b, const Transform::ParentFrame* parent) {
        const btTransform& frame = b.rb->getCenterOfMassTransform();
        btVector3 origin = frame.getOrigin() - frame.getBasis() * b.com;
        Transform& tf = b.object->transform();
        if (parent)
            tf.setWorldPoseFromPhysics(fromBt(origin), fromBt(frame.getRotation()), *parent);
        else
            tf.setWorldPoseFromPhysics(fromBt(origin), fromBt(frame.getRotation()));
        b.poseVersion = tf.poseVersion();
    };
    const std::vector<BodyRec*>& awake = awakeBodies(true);
    parentFrames_.clear();
    for (BodyRec* b : awake) {
        if (!b->rb->isActive()) continue;
        writeDynamic(*b, &parentFrameOf(b->object->transform()));
        const btTransform& frame = b->rb->getCenterOfMassTransform();
        for (ColliderRec* t : b->triggers)
            if (t->co) t->co->setWorldTransform(frame * t->local);
    }
    // Kinematic bodies moved by movePosition/moveRotation take their place in the transform now.
    std::vector<const Transform*> moved;
    for (BodyRec* b : kinematicBodies)
        if (b->inWorld && b->kinematic && (b->moveQueued || b->rotateQueued)) {
            const btTransform& frame = b->rb->getCenterOfMassTransform();
            btVector3 origin = frame.getOrigin() - frame.getBasis() * b->com;
            b->object->transform().setWorldPoseFromPhysics(fromBt(origin), fromBt(frame.getRotation()));
            b->moveQueued = b->rotateQueued = false;
            moved.push_back(&b->object->transform());
        }
    if (moved.empty()) return;
    // Bodies carried under a moved one (a bike on board a vehicle) were written against the
    // carrier's old pose: write them again, or their transforms would run a step ahead.
    for (BodyRec* b : awake) {
        if (!b->rb->isActive()) continue;
        const Transform& tf = b->object->transform();
        for (const Transform* m : moved)
            if (tf.isChildOf(*m)) {
                writeDynamic(*b, nullptr);
                break;
            }
    }
}

void WorldImpl::cleanPairs(btCollisionObject* o) {
    if (o && o->getBroadphaseHandle())
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), &dispatcher);
}

void WorldImpl::cleanPairsWithLayers(std::uint32_t bits) {
    for (auto& b : bodies)
        if (b->inWorld && (b->layerBits & bits)) cleanPairs(b->rb.get());
    for (auto& r : colliders)
        if (r->inWorld && r->co && (r->layerBits & bits)) cleanPairs(r->co.get());
}

}  // namespace vt::physics_detail
