#include "platform/physics/bullet/DynamicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>

#include "platform/physics/bullet/Records.h"

namespace vt::physics_detail {

namespace {

// A static collider: it never moves by itself and stays asleep.
bool isFixed(const btCollisionObject* o) { return o->isStaticObject() && !o->isKinematicObject(); }

// Islands built over the objects that can move only; static objects keep island tag -1, which is
// what Bullet's own walk gives them.
class MoverIslands : public btSimulationIslandManager {
public:
    explicit MoverIslands(DynamicsWorld& w) : world_(w) {}

    void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
        int index = 0;
        for (btCollisionObject* o : world_.movers()) {
            if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(1);
        }
        initUnionFind(index);
        findUnions(dispatcher, colWorld);
    }

    void storeIslandActivationState(btCollisionWorld*) override {
        int index = 0;
        for (btCollisionObject* o : world_.movers()) {
            if (!o->isStaticOrKinematicObject()) {
                o->setIslandTag(getUnionFind().find(index));
                getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
                o->setCompanionId(-1);
                ++index;
            } else {
                o->setIslandTag(-1);
                o->setCompanionId(-2);
            }
        }
    }

private:
    DynamicsWorld& world_;
};

}  // namespace

DynamicsWorld::DynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                             btCollisionConfiguration* c, const std::vector<BodyRec*>& dynamicBodies)
    : btDiscreteDynamicsWorld(d, b, s, c), bodies_(dynamicBodies) {
    // Bullet frees the island manager it owns with btAlignedFree.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    void* mem = btAlignedAlloc(sizeof(MoverIslands), 16);
    m_islandManager = new (mem) MoverIslands(*this);
}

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
    moversDirty_ = true;
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* o) {
    btDiscreteDynamicsWorld::removeCollisionObject(o);
    moversDirty_ = true;
}

const std::vector<btCollisionObject*>& DynamicsWorld::movers() {
    if (moversDirty_) {
        moversDirty_ = false;
        movers_.clear();
        for (int i = 0; i < m_collisionObjects.size(); ++i)
            if (!isFixed(m_collisionObjects[i])) movers_.push_back(m_collisionObjects[i]);
    }
    return movers_;
}

void DynamicsWorld::updateAabbs() {
    for (btCollisionObject* o : movers())
        if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
}

void DynamicsWorld::saveKinematicState(btScalar dt) {
    for (btCollisionObject* o : movers()) {
        btRigidBody* body = btRigidBody::upcast(o);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(dt);
    }
}

// Bullet's own pass with the world's sleep delay in place of the global one.
void DynamicsWorld::updateActivationState(btScalar dt) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        body->updateDeactivation(dt);
        const int state = body->getActivationState();
        const bool wantsSleep =
            state != DISABLE_DEACTIVATION && sleepDelay > 0 &&
            (state == ISLAND_SLEEPING || state == WANTS_DEACTIVATION || body->getDeactivationTime() > sleepDelay);
        if (wantsSleep) {
            if (body->isStaticOrKinematicObject()) {
                body->setActivationState(ISLAND_SLEEPING);
            } else {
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
    for (BodyRec* b : bodies_) {
        btRigidBody& rb = *b->rb;
        if (rb.getActivationState() == ISLAND_SLEEPING) continue;
        if (b->drag > 0) rb.setLinearVelocity(rb.getLinearVelocity() * std::max(btScalar(0), 1 - b->drag * dt));
        if (b->angularDrag > 0)
            rb.setAngularVelocity(rb.getAngularVelocity() * std::max(btScalar(0), 1 - b->angularDrag * dt));
    }
    // Bullet's own pass, without the sleeping bodies (their velocities are zero and nothing reads
    // their predicted pose before they wake, when it is predicted again).
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || body->getActivationState() == ISLAND_SLEEPING) continue;
        body->applyDamping(dt);
        body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
    }
}

void DynamicsWorld::integrateTransforms(btScalar dt) {
    for (BodyRec* b : bodies_) {
        btRigidBody& rb = *b->rb;
        const btVector3& w = rb.getAngularVelocity();
        btScalar len2 = w.length2();
        btScalar cap = b->maxAngularVelocity;
        if (len2 > cap * cap) rb.setAngularVelocity(w * (cap / btSqrt(len2)));
    }
    btDiscreteDynamicsWorld::integrateTransforms(dt);
}

}  // namespace vt::physics_detail
