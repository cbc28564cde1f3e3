#pragma once
// Bullet's discrete world with two additions at the points where they must act:
// drag scales velocities before the solver (Bullet's own damping is a per-second fraction and
// cannot express 13 s⁻¹), and the angular speed cap clamps between the solver and the position
// update (a clamp after the step lets one step of spin through, and the contacts see it).
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace vt::physics_detail {

struct BodyRec;

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                  const std::vector<BodyRec*>& dynamicBodies)
        : btDiscreteDynamicsWorld(d, b, s, c), bodies_(dynamicBodies) {}

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    void integrateTransforms(btScalar timeStep) override;

private:
    const std::vector<BodyRec*>& bodies_;  // dynamic bodies in the world
};

}  // namespace vt::physics_detail
