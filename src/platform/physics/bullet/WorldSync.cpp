// Stage 1 of the step (sync), stage 4 (write-back) and the lists they keep.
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
    scanColliders();
    for (auto& b : bodies)
        if (!b->dead && b->inWorld && !b->shapeDirty) {
            Rigidbody& c = *b->comp;
            // The centre of mass moves the body frame: a new frame is a rebuild.
            if (c.automaticCenterOfMass != b->autoCom || (!c.automaticCenterOfMass && !(c.centerOfMass == b->comField)))
                b->shapeDirty = true;
            if (b->shapeDirty) topologyDirty = true;
        }
    if (topologyDirty) rebuildTopology();
    for (auto& b : bodies)
        if (b->inWorld) {
            applyBodyFields(*b, false);
            teleportIfMoved(*b);
            int d = depthOf(*b->object);
            if (d != b->depth) b->depth = d, bodyListDirty = true;
        }
    if (bodyListDirty) refreshBodyLists();
    syncJoints();
}

// Per step: trigger flags, layers, materials and moved transforms of placed colliders.
void WorldImpl::scanColliders() {
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        ColliderRec& r = *colliders[i];
        if (r.dead || !r.placed) continue;
        Collider& c = *r.comp;
        if (c.isTrigger != r.trigger) {
            r.resolve = topologyDirty = true;
            continue;
        }
        GameObject& o = *r.object;
        if (o.layer() != r.layer) {
            r.layer = o.layer();
            if (r.body) {
                std::uint32_t bits = 0;
                for (ColliderRec* s : r.body->solids) bits |= layerBit(s->layer);
                if (!r.trigger) r.body->layerBits = bits ? bits : layerBit(r.body->object->layer());
                if (r.body->rb && r.body->inWorld && !r.trigger) cleanPairs(r.body->rb.get());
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
        if (v == r.poseVersion) continue;
        r.poseVersion = v;
        // Moved by game code, perhaps under another parent: it may belong to another body now.
        if (findBody(c) != r.body) {
            r.resolve = topologyDirty = true;
            continue;
        }
        if (!r.shape) continue;
        if (!r.body) {
            ChainPose cp = chainPose(o.transform(), nullptr, c.center);
            if (cp.scale != r.shapeScale) {
                r.shapeStale = r.resolve = true;
                topologyDirty = true;
                continue;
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
        massChanged = true;
        if (b.kinematic || !settings.sleeping)
            rb.forceActivationState(DISABLE_DEACTIVATION);
        else
            rb.forceActivationState(ACTIVE_TAG);
        bodyListDirty = true;
    }
    if (massChanged || c.mass != b.mass || c.automaticInertiaTensor != b.autoInertia ||
        !(c.inertiaTensor == b.inertiaField) || !(c.addedInertia == b.addedInertia)) {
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
        b.gravity = c.useGravity;
        int f = rb.getFlags();
        rb.setFlags(c.useGravity ? f & ~BT_DISABLE_WORLD_GRAVITY : f | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(c.useGravity ? world.getGravity() : btVector3(0, 0, 0));
    }
    b.drag = std::max(0.0f, c.drag);
    b.angularDrag = std::max(0.0f, c.angularDrag);
    b.maxAngularVelocity = std::max(0.0f, c.maxAngularVelocity);
    if (all || c.constraints != b.constraints) {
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
}

void WorldImpl::teleportIfMoved(BodyRec& b) {
    Transform& tf = b.object->transform();
    bool moved = tf.poseVersion() != b.poseVersion;
    // Kinematic bodies follow their transform every step: a parent moved by the simulation moves
    // them without a version change.
    if (!moved && !b.kinematic && !b.moveQueued && !b.rotateQueued) return;
    b.poseVersion = tf.poseVersion();
    btTransform pose = worldPose(tf);
    if (b.moveQueued) pose.setOrigin(toBt(b.movePos));
    if (b.rotateQueued) pose.setRotation(toBt(b.moveRot.normalized()));
    btTransform frame = pose * btTransform(btMatrix3x3::getIdentity(), b.com);
    if (b.kinematic) {
        // Bullet derives the kinematic body's velocity from the move, so it pushes what it meets.
        b.rb->setWorldTransform(frame);
    } else {
        b.rb->setCenterOfMassTransform(frame);
        b.rb->activate(true);
        b.moveQueued = b.rotateQueued = false;
    }
    for (ColliderRec* t : b.triggers)
        if (t->co) t->co->setWorldTransform(frame * t->local);
}

void WorldImpl::capturePreStep() {
    for (BodyRec* b : dynamicBodies) {
        b->preLinear = b->rb->getLinearVelocity();
        b->preAngular = b->rb->getAngularVelocity();
        b->preOrigin = b->rb->getCenterOfMassPosition();
    }
    for (auto& b : bodies)
        if (b->inWorld && b->kinematic) {
            b->preLinear = b->rb->getLinearVelocity();
            b->preAngular = b->rb->getAngularVelocity();
            b->preOrigin = b->rb->getCenterOfMassPosition();
        }
}

void WorldImpl::writebackPoses() {
    auto writeDynamic = [](BodyRec& b) {
        const btTransform& frame = b.rb->getCenterOfMassTransform();
        btVector3 origin = frame.getOrigin() - frame.getBasis() * b.com;
        Transform& tf = b.object->transform();
        tf.setWorldPoseFromPhysics(fromBt(origin), fromBt(frame.getRotation()));
        b.poseVersion = tf.poseVersion();
    };
    for (BodyRec* b : writeback) {
        if (!b->rb->isActive()) continue;
        writeDynamic(*b);
        const btTransform& frame = b->rb->getCenterOfMassTransform();
        for (ColliderRec* t : b->triggers)
            if (t->co) t->co->setWorldTransform(frame * t->local);
    }
    // Kinematic bodies moved by movePosition/moveRotation take their place in the transform now.
    std::vector<const Transform*> moved;
    for (auto& b : bodies)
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
    for (BodyRec* b : writeback) {
        if (!b->rb->isActive()) continue;
        const Transform& tf = b->object->transform();
        for (const Transform* m : moved)
            if (tf.isChildOf(*m)) {
                writeDynamic(*b);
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
