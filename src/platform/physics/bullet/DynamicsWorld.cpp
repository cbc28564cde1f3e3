#include "platform/physics/bullet/DynamicsWorld.h"

#include <algorithm>

#include "platform/physics/bullet/Records.h"

namespace vt::physics_detail {

void DynamicsWorld::predictUnconstraintMotion(btScalar dt) {
    for (BodyRec* b : bodies_) {
        btRigidBody& rb = *b->rb;
        if (b->drag > 0) rb.setLinearVelocity(rb.getLinearVelocity() * std::max(btScalar(0), 1 - b->drag * dt));
        if (b->angularDrag > 0)
            rb.setAngularVelocity(rb.getAngularVelocity() * std::max(btScalar(0), 1 - b->angularDrag * dt));
    }
    btDiscreteDynamicsWorld::predictUnconstraintMotion(dt);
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
