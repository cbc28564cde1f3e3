#pragma once
// Bullet's discrete world with additions at the points where they must act:
// drag scales velocities before the solver (Bullet's own damping is a per-second fraction and
// cannot express 13 s⁻¹), and the angular speed cap clamps between the solver and the position
// update (a clamp after the step lets one step of spin through, and the contacts see it).
//
// Bullet walks every collision object several times a step (bounds, kinematic state, islands),
// which makes a level's untouched scenery cost every step. Static colliders never move by
// themselves and are kept asleep (the physics layer updates their bounds when game code moves
// them), so here those walks only visit the objects that can move, in the world's array order
// (so the result is the same as Bullet's own walk, bit for bit).
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace vt::physics_detail {

struct BodyRec;

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                  const std::vector<BodyRec*>& dynamicBodies);

    void addCollisionObject(btCollisionObject* o, int group, int mask) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void removeCollisionObject(btCollisionObject* o) override;
    void updateAabbs() override;

    // Objects that may move (everything but static colliders), in array order.
    const std::vector<btCollisionObject*>& movers();
    // Seconds a body must be still before it may sleep (Bullet's own is a process-wide global).
    btScalar sleepDelay = 2;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    void integrateTransforms(btScalar timeStep) override;
    void saveKinematicState(btScalar timeStep) override;
    void updateActivationState(btScalar timeStep) override;

private:
    const std::vector<BodyRec*>& bodies_;  // dynamic bodies in the world
    std::vector<btCollisionObject*> movers_;
    bool moversDirty_ = true;
};

}  // namespace vt::physics_detail
