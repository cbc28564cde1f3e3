#pragma once
// Who may touch whom. The broadphase keeps every pair that can ever interact (pairs with a
// dynamic body, and triggers carried by a body); the layer matrix, ignored collider pairs and
// same-body pairs are checked in the narrow phase every step, so a pair switched off and on
// again starts touching at once, even when the two overlapped all along. Compound bodies are
// filtered per child collider.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace vt::physics_detail {

class WorldImpl;
class DynamicsWorld;

class Dispatcher : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* c) : btCollisionDispatcher(c) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
    // Bullet's pass over every pair, over the pairs with something awake only (a pair of two
    // sleeping or static objects is skipped by needsCollision's first answer anyway).
    void dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;
    DynamicsWorld* world = nullptr;

private:
    std::vector<int> awake_;
};

class OverlapFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// Installs Bullet's process-wide hooks (per-child filtering of compounds, per-collider materials
// and smoothed triangle-mesh edges). They read only the records behind the shapes.
void installGlobalCallbacks();

}  // namespace vt::physics_detail
