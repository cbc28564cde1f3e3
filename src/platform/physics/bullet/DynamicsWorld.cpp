/*
 * Runs the passes of a Bullet step over three derived lists: movers, kinematic movers and bodies
 * that may be awake. Adding or removing an object only raises moversDirty_, and the next use of a
 * list rebuilds the lists from Bullet's arrays. Between rebuilds, noteWake queues bodies and
 * absorbWoken merges them into the live list. User indices 2 and 3 on the objects belong to this
 * bookkeeping, so other code must not write them. A pass may still meet sleeping bodies in the
 * live list, because they stay there until dropSleepers runs.
 */
#include "platform/physics/bullet/DynamicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <utility>

#include "platform/physics/bullet/PairCache.h"
#include "platform/physics/bullet/Records.h"

namespace vt::physics_detail {

namespace {

// A static collider: it never moves by itself and stays asleep.
bool isFixed(const btCollisionObject* o) { return o->isStaticObject() && !o->isKinematicObject(); }

}  // namespace

DynamicsWorld::DynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                             btCollisionConfiguration* c, PairCache* pairs)
    : btDiscreteDynamicsWorld(d, b, s, c), pairs_(pairs) {}

void DynamicsWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    moversDirty_ = true;
}

void DynamicsWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    moversDirty_ = true;
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    moversDirty_ = true;
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::removeRigidBody(body);
    // Bullet fills the gap with the last entry of its array, so a removal can also change another
    // body's place and make its user index 3 stale. Until the rebuild, live_ may still hold the
    // removed pointer.
    moversDirty_ = true;
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* o) {
    btDiscreteDynamicsWorld::removeCollisionObject(o);
    moversDirty_ = true;
}

void DynamicsWorld::refreshLists() {
    moversDirty_ = false;
    movers_.clear();
    kinematic_.clear();
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (isFixed(o)) continue;
        movers_.push_back(o);
        // Movers that are not on Bullet's body list (kinematic bodies, triggers a body carries) are
        // walked always.
        btRigidBody* body = btRigidBody::upcast(o);
        if (!body || body->isStaticObject()) kinematic_.push_back(o);
    }
    // Ranks number the dynamic objects densely in world order, and the rest get -1. An array of
    // floor, box, kinematic lift, ball gets -1, 0, -1, 1, and stamp_ then needs two entries.
    int rank = 0;
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        o->setUserIndex2(!isFixed(o) && !o->isStaticOrKinematicObject() ? rank++ : -1);
    }
    stamp_.assign(static_cast<std::size_t>(rank), 0);
    everyIsland_ = true;
    live_.clear();
    inLive_.assign(static_cast<std::size_t>(m_nonStaticRigidBodies.size()), 0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        // Ties the body to its slot in inLive_ and gives live_ its sort key. It holds only until
        // Bullet's body list changes.
        body->setUserIndex3(i);
        if (body->getActivationState() != ISLAND_SLEEPING) {
            live_.push_back(body);
            inLive_[static_cast<std::size_t>(i)] = 1;
        }
    }
    woken_.clear();
    // Both counters advance even if the rebuilt list holds the same bodies, since the indices
    // behind it may have changed.
    ++liveAdds_;
    ++liveVersion_;
}

const std::vector<btCollisionObject*>& DynamicsWorld::movers() {
    if (moversDirty_) refreshLists();
    return movers_;
}

// Queued wakes are not merged here: a body passed to noteWake appears after absorbWoken or a
// rebuild.
const std::vector<btRigidBody*>& DynamicsWorld::live() {
    if (moversDirty_) refreshLists();
    return live_;
}

// Queuing leaves live_ untouched, so a walk over it keeps valid iterators. Duplicates and bodies
// already live are sorted out in absorbWoken.
void DynamicsWorld::noteWake(btRigidBody* body) {
    if (body) woken_.push_back(body);
}

void DynamicsWorld::absorbWoken() {
    // With the dirty flag up, user index 3 and inLive_ cannot be relied on, so the lists are
    // rebuilt instead of merged.
    if (moversDirty_) {
        refreshLists();
        return;
    }
    if (woken_.empty()) return;
    const std::size_t before = live_.size();
    for (btRigidBody* b : woken_) {
        const int i = b->getUserIndex3();
        // Skips a body whose index no longer leads back to it in Bullet's list; using such an
        // index would mark another body as live.
        if (i < 0 || i >= m_nonStaticRigidBodies.size() || m_nonStaticRigidBodies[i] != b) continue;
        if (inLive_[static_cast<std::size_t>(i)]) continue;
        inLive_[static_cast<std::size_t>(i)] = 1;
        live_.push_back(b);
    }
    woken_.clear();
    if (live_.size() == before) return;
    // New bodies were appended at the end. Sorting restores body-list order, which decides the
    // order the passes work in.
    std::sort(live_.begin(), live_.end(),
              [](const btRigidBody* x, const btRigidBody* y) { return x->getUserIndex3() < y->getUserIndex3(); });
    ++liveAdds_;
    ++liveVersion_;
}

bool DynamicsWorld::awakePairs(std::vector<int>& out) {
    out.clear();
    // The indices refer to the array of pairs_, so they mean nothing if the world uses another
    // cache.
    if (!pairs_ || getPairCache() != pairs_) return false;
    // Called only for its effect: live_ and kinematic_ are read directly below and must be
    // current.
    movers();
    const std::size_t total = static_cast<std::size_t>(pairs_->getNumOverlappingPairs());
    // A world where nearly everything is awake is walked whole, as Bullet does.
    if (total <= 4 * (live_.size() + kinematic_.size())) return false;
    auto add = [&](const btCollisionObject* o) {
        if (o->isActive() && o->getBroadphaseHandle()) pairs_->indicesOf(o->getBroadphaseHandle(), out);
    };
    for (const btCollisionObject* o : kinematic_) add(o);
    for (const btRigidBody* b : live_) add(b);
    // The count still includes duplicates, as a pair of two awake objects is gathered from both
    // sides. With 100 pairs, 50 entries already give up. The entries gathered so far stay in out,
    // so callers must go by the return value.
    if (out.size() >= total / 2) return false;
    sorter_.sortUnique(out, static_cast<int>(total));
    return true;
}

// In the world's array order: the order Bullet's broadphase meets new pairs in.
void DynamicsWorld::updateAabbs() {
    if (m_forceUpdateAllAabbs) {
        for (btCollisionObject* o : movers()) updateSingleAabb(o);
        return;
    }
    movers();  // brings the lists up to date
    aabbs_.clear();
    for (btCollisionObject* o : kinematic_)
        if (o->isActive()) aabbs_.push_back(o->getWorldArrayIndex());
    for (btRigidBody* b : live_)
        if (b->isActive()) aabbs_.push_back(b->getWorldArrayIndex());
    // Kinematic objects and bodies were gathered separately; sorting their array places merges
    // them into world order.
    sorter_.sortUnique(aabbs_, m_collisionObjects.size());
    for (int i : aabbs_) updateSingleAabb(m_collisionObjects[i]);
}

// Kinematic bodies have no mass, which makes them static to Bullet: they are not on its body list.
void DynamicsWorld::saveKinematicState(btScalar dt) {
    movers();
    for (btCollisionObject* o : kinematic_) {
        btRigidBody* body = btRigidBody::upcast(o);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(dt);
    }
}

void DynamicsWorld::applyGravity() {
    for (btRigidBody* body : live())
        if (body->isActive()) body->applyGravity();
}

void DynamicsWorld::clearForces() {
    // There is no activity test here, so a listed body that has fallen asleep loses its
    // accumulated forces too.
    for (btRigidBody* body : live()) body->clearForces();
}

void DynamicsWorld::synchronizeMotionStates() {
    if (m_synchronizeAllMotionStates) {
        btDiscreteDynamicsWorld::synchronizeMotionStates();
        return;
    }
    for (btRigidBody* body : live())
        if (body->isActive()) synchronizeSingleMotionState(body);
}

// Only bodies with continuous collision can make a predictive contact; for the others Bullet's
// pass only sets the hit fraction (after predicting a pose it does not use).
void DynamicsWorld::createPredictiveContacts(btScalar dt) {
    // The previous step's predictive manifolds must be released before new ones are made, even
    // when no body sweeps this time.
    releasePredictiveContacts();
    sweepers_.clear();
    for (btRigidBody* body : live()) {
        if (body->getCcdSquareMotionThreshold() != 0)
            sweepers_.push_back(body);
        else
            body->setHitFraction(1.f);
    }
    if (!sweepers_.empty()) createPredictiveContactsInternal(sweepers_.data(), static_cast<int>(sweepers_.size()), dt);
}

// Bullet's own pass with the world's sleep delay in place of the global one.
void DynamicsWorld::updateActivationState(btScalar dt) {
    for (btRigidBody* body : live()) {
        // For a body moving too fast to rest, Bullet zeroes the timer and the state here, so the
        // state must be read afterwards. A body that wanted to sleep then reads 0 and becomes
        // ACTIVE_TAG again in the last branch.
        body->updateDeactivation(dt);
        const int state = body->getActivationState();
        // A sleepDelay of zero or less turns sleeping off. With a delay of 2, an active body still
        // for 2.1 seconds qualifies.
        const bool wantsSleep =
            state != DISABLE_DEACTIVATION && sleepDelay > 0 &&
            (state == ISLAND_SLEEPING || state == WANTS_DEACTIVATION || body->getDeactivationTime() > sleepDelay);
        if (wantsSleep) {
            if (body->isStaticOrKinematicObject()) {
                body->setActivationState(ISLAND_SLEEPING);
            } else {
                // A dynamic body is only marked as wanting sleep; this pass does not put it to
                // sleep itself.
                if (state == ACTIVE_TAG) body->setActivationState(WANTS_DEACTIVATION);
                if (body->getActivationState() == ISLAND_SLEEPING) {
                    body->setAngularVelocity(btVector3(0, 0, 0));
                    body->setLinearVelocity(btVector3(0, 0, 0));
                }
            }
        } else if (state != DISABLE_DEACTIVATION) {
            body->setActivationState(ACTIVE_TAG);
        }
    }
}

void DynamicsWorld::predictUnconstraintMotion(btScalar dt) {
    for (btRigidBody* body : live()) {
        // The cast goes through Owner first because the user pointer is read as an Owner
        // everywhere, and BodyRec is reached from that base.
        auto* b = static_cast<BodyRec*>(static_cast<Owner*>(body->getUserPointer()));
        if (!b || b->kinematic) continue;
        btRigidBody& rb = *body;
        if (rb.getActivationState() == ISLAND_SLEEPING) continue;
        // At drag 13 and a step of 0.02 the factor is 0.74. At drag 60 it would be -0.2, and the
        // clamp to 0 stops the body instead of reversing it.
        if (b->drag > 0) rb.setLinearVelocity(rb.getLinearVelocity() * std::max(btScalar(0), 1 - b->drag * dt));
        if (b->angularDrag > 0)
            rb.setAngularVelocity(rb.getAngularVelocity() * std::max(btScalar(0), 1 - b->angularDrag * dt));
    }
    // Bullet's own pass, without the sleeping bodies (their velocities are zero and nothing reads
    // their predicted pose before they wake, when it is predicted again).
    for (btRigidBody* body : live_) {
        // Bodies without a record skip the drag above but are still predicted here.
        if (body->isStaticOrKinematicObject() || body->getActivationState() == ISLAND_SLEEPING) continue;
        // Bullet's damping is off (drag is ours, above): it would multiply by pow(1, dt), two powf calls.
        if (body->getLinearDamping() != 0 || body->getAngularDamping() != 0) body->applyDamping(dt);
        body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
    }
}

void DynamicsWorld::integrateTransforms(btScalar dt) {
    for (btRigidBody* body : live()) {
        auto* b = static_cast<BodyRec*>(static_cast<Owner*>(body->getUserPointer()));
        if (!b || b->kinematic) continue;
        btRigidBody& rb = *body;
        const btVector3& w = rb.getAngularVelocity();
        btScalar len2 = w.length2();
        btScalar cap = b->maxAngularVelocity;
        // Scales the spin to the cap and keeps its axis: a speed of 14 with a cap of 7 is halved.
        // Comparing squares avoids the root for bodies under the cap.
        if (len2 > cap * cap) rb.setAngularVelocity(w * (cap / btSqrt(len2)));
    }
    // Bullet's full version also applies restitution to the predictive contacts. The cap above has
    // already been applied on either path.
    if (m_applySpeculativeContactRestitution) {
        btDiscreteDynamicsWorld::integrateTransforms(dt);
        return;
    }
    if (!live_.empty()) integrateTransformsInternal(live_.data(), static_cast<int>(live_.size()), dt);
}

}  // namespace vt::physics_detail
