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
// (so the result is the same as Bullet's own walk, bit for bit). Resting bodies that sleep are
// left out of the walks over bodies too: those walks do nothing to a sleeping body. The world
// keeps a list of the bodies that may be awake; whatever may wake one (a call from game code, the
// physics layer's own sync, an island it joins) puts it on that list first.
#include <BulletCollision/CollisionDispatch/btUnionFind.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "platform/physics/bullet/IndexSorter.h"

namespace vt::physics_detail {

struct BodyRec;
class PairCache;

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                  PairCache* pairs);

    void addCollisionObject(btCollisionObject* o, int group, int mask) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void removeCollisionObject(btCollisionObject* o) override;
    void updateAabbs() override;
    void solveConstraints(btContactSolverInfo& info) override;  // LiveIslands.cpp

    // Objects that may move (everything but static colliders), in array order.
    const std::vector<btCollisionObject*>& movers();
    // Rigid bodies that may be awake this step, in the order of Bullet's body list.
    const std::vector<btRigidBody*>& live();
    // The body may wake (or be changed) before or during the next step.
    void noteWake(btRigidBody* body);
    // Fills out with the array indices of the pairs that have an awake object, in the array's
    // order. False when walking every pair is as cheap (most are awake): out is then not filled.
    bool awakePairs(std::vector<int>& out);
    PairCache* pairCache() const { return pairs_; }
    const btAlignedObjectArray<btPersistentManifold*>& predictiveManifolds() const { return m_predictiveManifolds; }
    // Takes the bodies noted since the last call into the live list.
    void absorbWoken();
    // Counts the times bodies joined the live list (or it was built again).
    std::uint64_t liveAdds() const { return liveAdds_; }
    // Changes whenever the live list changes.
    std::uint64_t liveVersion() const { return liveVersion_; }
    // Drops the bodies that sleep now from the live list and hands them to fellAsleep.
    template <class F>
    void dropSleepers(F&& fellAsleep) {
        std::size_t k = 0;
        for (btRigidBody* b : live_) {
            if (b->getActivationState() == ISLAND_SLEEPING) {
                inLive_[static_cast<std::size_t>(b->getUserIndex3())] = 0;
                fellAsleep(b);
                continue;
            }
            live_[k++] = b;
        }
        if (k != live_.size()) ++liveVersion_;
        live_.resize(k);
    }
    // Seconds a body must be still before it may sleep (Bullet's own is a process-wide global).
    btScalar sleepDelay = 2;

protected:
    void calculateSimulationIslands() override;  // LiveIslands.cpp
    void applyGravity() override;
    void clearForces() override;
    void synchronizeMotionStates() override;
    void createPredictiveContacts(btScalar timeStep) override;
    void predictUnconstraintMotion(btScalar timeStep) override;
    void integrateTransforms(btScalar timeStep) override;
    void saveKinematicState(btScalar timeStep) override;
    void updateActivationState(btScalar timeStep) override;

private:
    void refreshLists();
    bool isMember(const btCollisionObject* o) const;
    void join(btCollisionObject* o);
    void pairIndicesOf(const btCollisionObject* o, std::vector<int>& out) const;
    void gatherManifolds(btBroadphasePair* all);
    PairCache* pairs_;
    // Islands of this step (LiveIslands.cpp). A body's user index 2 is its place among the bodies
    // that can move, in the world's order: the island id Bullet gives the island it roots.
    struct Member {
        int island, rank;
        btCollisionObject* body;
    };
    bool everyIsland_ = true;
    bool wide_ = false;  // this step's islands cover every body
    std::uint32_t pass_ = 0;
    std::vector<std::uint32_t> stamp_;  // by rank: pass_ when a member
    std::vector<btCollisionObject*> members_;
    std::vector<Member> islands_;  // by island id
    btUnionFind unionFind_;
    std::vector<int> scratch_;
    std::vector<btPersistentManifold*> manifolds_;
    btAlignedObjectArray<btPersistentManifold*> islandManifolds_, batchManifolds_;
    btAlignedObjectArray<btCollisionObject*> islandBodies_, batchBodies_;
    btAlignedObjectArray<btTypedConstraint*> batchConstraints_;
    std::vector<btCollisionObject*> movers_;
    std::vector<btCollisionObject*> kinematic_;  // kinematic movers, in array order
    std::vector<btRigidBody*> live_;             // ordered by user index 3 (place in Bullet's body list)
    std::vector<btRigidBody*> woken_;
    std::vector<btRigidBody*> sweepers_;  // scratch: live bodies with continuous collision
    std::vector<int> aabbs_;              // scratch: array places of the objects whose bounds are updated
    IndexSorter sorter_;
    std::vector<int> manifoldIndices_;
    bool moversDirty_ = true;
    std::uint64_t liveAdds_ = 0, liveVersion_ = 0;
    std::vector<char> inLive_;  // by user index 3
};

}  // namespace vt::physics_detail
