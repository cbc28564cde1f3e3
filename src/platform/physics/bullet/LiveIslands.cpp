// Islands and the constraint solve over the islands that have a body awake. Bullet builds its
// islands over every body in the world each step (a union-find over all of them, a pass over every
// pair and every contact manifold) although a sleeping island is then skipped. Here only the
// bodies that may be awake, and what they touch or are jointed to (transitively), are looked at.
// Island ids, the unions' order, the manifolds' order and their sort are Bullet's own, so the
// solver sees the same rows in the same order, bit for bit. A sleeping island keeps the ids it had
// when it was last looked at (every island is looked at again when bodies are added or removed).
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>

#include "platform/physics/bullet/DynamicsWorld.h"
#include "platform/physics/bullet/PairCache.h"

namespace vt::physics_detail {

namespace {

bool movable(const btCollisionObject* o) { return o && !o->isStaticOrKinematicObject(); }

int islandOf(const btTypedConstraint* c) {
    const btCollisionObject& a = c->getRigidBodyA();
    const btCollisionObject& b = c->getRigidBodyB();
    return a.getIslandTag() >= 0 ? a.getIslandTag() : b.getIslandTag();
}

int islandOf(const btPersistentManifold* m) {
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    return a->getIslandTag() >= 0 ? a->getIslandTag() : b->getIslandTag();
}

struct ConstraintByIsland {
    bool operator()(const btTypedConstraint* l, const btTypedConstraint* r) const { return islandOf(l) < islandOf(r); }
};

struct ManifoldByIsland {
    bool operator()(const btPersistentManifold* l, const btPersistentManifold* r) const {
        return islandOf(l) < islandOf(r);
    }
};

}  // namespace

bool DynamicsWorld::isMember(const btCollisionObject* o) const {
    const int r = o->getUserIndex2();
    return r >= 0 && static_cast<std::size_t>(r) < stamp_.size() && stamp_[static_cast<std::size_t>(r)] == pass_;
}

void DynamicsWorld::join(btCollisionObject* o) {
    if (!movable(o) || isMember(o)) return;
    const int r = o->getUserIndex2();
    if (r < 0 || static_cast<std::size_t>(r) >= stamp_.size()) return;
    stamp_[static_cast<std::size_t>(r)] = pass_;
    o->setIslandTag(static_cast<int>(members_.size()));  // the union-find's index while islands are built
    members_.push_back(o);
}

void DynamicsWorld::pairIndicesOf(const btCollisionObject* o, std::vector<int>& out) const {
    if (o->getBroadphaseHandle()) pairs_->indicesOf(o->getBroadphaseHandle(), out);
}

void DynamicsWorld::calculateSimulationIslands() {
    movers();
    ++pass_;
    members_.clear();
    btBroadphasePair* all = pairs_->getNumOverlappingPairs() ? pairs_->getOverlappingPairArrayPtr() : nullptr;
    auto otherOf = [&](int i, const btCollisionObject* o) {
        auto* a = static_cast<btCollisionObject*>(all[i].m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(all[i].m_pProxy1->m_clientObject);
        return a == o ? b : a;
    };

    // Seeds: every body when the lists were built again, else the bodies that may be awake and those
    // a kinematic body touches (the islands' build wakes them).
    // (When most bodies are awake Bullet's own walk over everything is cheaper than finding them.)
    const bool wide = everyIsland_ || 2 * live_.size() >= stamp_.size();
    if (wide) {
        everyIsland_ = false;
        for (btCollisionObject* o : movers_) join(o);
    } else {
        for (btRigidBody* b : live_) join(b);
        for (btCollisionObject* k : kinematic_) {
            if (!k->isKinematicObject() || k->getActivationState() == ISLAND_SLEEPING || !k->hasContactResponse())
                continue;
            scratch_.clear();
            pairIndicesOf(k, scratch_);
            for (int i : scratch_) join(otherOf(i, k));
        }
    }
    // What they are joined to: pairs of objects that merge islands, predictive contacts, joints.
    std::size_t head = 0;
    for (bool grew = !wide; grew;) {
        grew = false;
        for (; head < members_.size(); ++head) {
            btCollisionObject* o = members_[head];
            if (!o->mergesSimulationIslands()) continue;
            scratch_.clear();
            pairIndicesOf(o, scratch_);
            for (int i : scratch_) {
                btCollisionObject* other = otherOf(i, o);
                if (other && other->mergesSimulationIslands()) join(other);
            }
        }
        auto link = [&](btCollisionObject* a, btCollisionObject* b) {
            if (!movable(a) || !movable(b) || isMember(a) == isMember(b)) return;
            join(isMember(a) ? b : a);
            grew = true;
        };
        for (int i = 0; i < m_predictiveManifolds.size(); ++i)
            link(const_cast<btCollisionObject*>(m_predictiveManifolds[i]->getBody0()),
                 const_cast<btCollisionObject*>(m_predictiveManifolds[i]->getBody1()));
        for (int i = 0; i < m_constraints.size(); ++i)
            if (m_constraints[i]->isEnabled())
                link(&m_constraints[i]->getRigidBodyA(), &m_constraints[i]->getRigidBodyB());
    }

    // Bullet's unions in Bullet's order: pairs in the cache's order, predictive contacts, joints.
    unionFind_.reset(static_cast<int>(members_.size()));
    auto unitePair = [&](int i) {
        auto* a = static_cast<btCollisionObject*>(all[i].m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(all[i].m_pProxy1->m_clientObject);
        if (a && a->mergesSimulationIslands() && b && b->mergesSimulationIslands() && isMember(a) && isMember(b))
            unionFind_.unite(a->getIslandTag(), b->getIslandTag());
    };
    if (wide) {
        for (int i = 0; i < pairs_->getNumOverlappingPairs(); ++i) unitePair(i);
    } else {
        scratch_.clear();
        for (btCollisionObject* o : members_)
            if (o->mergesSimulationIslands()) pairIndicesOf(o, scratch_);
        sorter_.sortUnique(scratch_, pairs_->getNumOverlappingPairs());
        for (int i : scratch_) unitePair(i);
    }
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
        const btCollisionObject* a = m_predictiveManifolds[i]->getBody0();
        const btCollisionObject* b = m_predictiveManifolds[i]->getBody1();
        if (movable(a) && movable(b) && isMember(a) && isMember(b))
            unionFind_.unite(a->getIslandTag(), b->getIslandTag());
    }
    for (int i = 0; i < m_constraints.size(); ++i) {
        const btTypedConstraint* c = m_constraints[i];
        const btCollisionObject* a = &c->getRigidBodyA();
        const btCollisionObject* b = &c->getRigidBodyB();
        if (c->isEnabled() && movable(a) && movable(b) && isMember(a) && isMember(b))
            unionFind_.unite(a->getIslandTag(), b->getIslandTag());
    }

    // Island ids as Bullet numbers them: the root's place among all bodies that can move.
    islands_.clear();
    for (std::size_t i = 0; i < members_.size(); ++i) {
        const int root = unionFind_.find(static_cast<int>(i));
        islands_.push_back(
            {members_[static_cast<std::size_t>(root)]->getUserIndex2(), members_[i]->getUserIndex2(), members_[i]});
    }
    for (auto& m : islands_) {
        m.body->setIslandTag(m.island);
        m.body->setCompanionId(-1);
        m.body->setHitFraction(1);
    }
    for (btCollisionObject* k : kinematic_) {
        k->setIslandTag(-1);
        k->setCompanionId(-2);
        k->setHitFraction(1);
    }
    std::sort(islands_.begin(), islands_.end(), [](const Member& x, const Member& y) {
        return x.island != y.island ? x.island < y.island : x.rank < y.rank;
    });
    wide_ = wide;
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i) m_sortedConstraints[i] = m_constraints[i];
    m_sortedConstraints.quickSort(ConstraintByIsland());
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());

    // Sleep and wake per island: an island with a body awake wakes its sleepers.
    for (std::size_t s = 0, e = 0; s < islands_.size(); s = e) {
        bool allSleeping = true;
        for (e = s; e < islands_.size() && islands_[e].island == islands_[s].island; ++e) {
            const int state = islands_[e].body->getActivationState();
            if (state == ACTIVE_TAG || state == DISABLE_DEACTIVATION) allSleeping = false;
        }
        for (std::size_t i = s; i < e; ++i) {
            btCollisionObject* o = islands_[i].body;
            if (allSleeping) {
                o->setActivationState(ISLAND_SLEEPING);
            } else if (o->getActivationState() == ISLAND_SLEEPING) {
                o->setActivationState(WANTS_DEACTIVATION);
                o->setDeactivationTime(0);
            }
        }
    }

    // The manifolds Bullet would look at (one side not asleep), in the dispatcher's order.
    manifolds_.clear();
    btBroadphasePair* all = pairs_->getNumOverlappingPairs() ? pairs_->getOverlappingPairArrayPtr() : nullptr;
    btDispatcher* dispatcher = getDispatcher();
    if (wide_) {
        for (int i = 0; i < dispatcher->getNumManifolds(); ++i)
            manifolds_.push_back(dispatcher->getManifoldByIndexInternal(i));
    } else {
        gatherManifolds(all);
    }
    islandManifolds_.resize(0);
    for (btPersistentManifold* manifold : manifolds_) {
        auto* a = const_cast<btCollisionObject*>(manifold->getBody0());
        auto* b = const_cast<btCollisionObject*>(manifold->getBody1());
        if (!((a && a->getActivationState() != ISLAND_SLEEPING) || (b && b->getActivationState() != ISLAND_SLEEPING)))
            continue;
        // Kinematic bodies do not merge islands but wake what they touch.
        if (a->isKinematicObject() && a->getActivationState() != ISLAND_SLEEPING && a->hasContactResponse())
            b->activate();
        if (b->isKinematicObject() && b->getActivationState() != ISLAND_SLEEPING && b->hasContactResponse())
            a->activate();
        if (dispatcher->needsResponse(a, b)) islandManifolds_.push_back(manifold);
    }
    islandManifolds_.quickSort(ManifoldByIsland());

    // Islands in order, each with its manifolds and joints, combined into batches for the solver.
    const int numConstraints = m_sortedConstraints.size();
    const int numManifolds = islandManifolds_.size();
    int startManifold = 0;
    batchBodies_.resize(0);
    batchManifolds_.resize(0);
    batchConstraints_.resize(0);
    auto solveBatch = [&] {
        m_constraintSolver->solveGroup(batchBodies_.size() ? &batchBodies_[0] : nullptr, batchBodies_.size(),
                                       batchManifolds_.size() ? &batchManifolds_[0] : nullptr, batchManifolds_.size(),
                                       batchConstraints_.size() ? &batchConstraints_[0] : nullptr,
                                       batchConstraints_.size(), info, m_debugDrawer, dispatcher);
        batchBodies_.resize(0);
        batchManifolds_.resize(0);
        batchConstraints_.resize(0);
    };
    for (std::size_t s = 0, e = 0; s < islands_.size(); s = e) {
        const int island = islands_[s].island;
        bool sleeping = true;
        islandBodies_.resize(0);
        for (e = s; e < islands_.size() && islands_[e].island == island; ++e) {
            islandBodies_.push_back(islands_[e].body);
            if (islands_[e].body->isActive()) sleeping = false;
        }
        int count = 0;
        btPersistentManifold** first = nullptr;
        if (startManifold < numManifolds && islandOf(islandManifolds_[startManifold]) == island) {
            first = &islandManifolds_[startManifold];
            int end = startManifold + 1;
            while (end < numManifolds && islandOf(islandManifolds_[end]) == island) ++end;
            count = end - startManifold;
        }
        if (!sleeping) {
            int c = 0;
            while (c < numConstraints && islandOf(m_sortedConstraints[c]) != island) ++c;
            btTypedConstraint** firstConstraint = c < numConstraints ? &m_sortedConstraints[c] : nullptr;
            int constraintCount = 0;
            for (; c < numConstraints; ++c)
                if (islandOf(m_sortedConstraints[c]) == island) ++constraintCount;
            if (info.m_minimumSolverBatchSize <= 1) {
                m_constraintSolver->solveGroup(&islandBodies_[0], islandBodies_.size(), first, count, firstConstraint,
                                               constraintCount, info, m_debugDrawer, dispatcher);
            } else {
                for (int i = 0; i < islandBodies_.size(); ++i) batchBodies_.push_back(islandBodies_[i]);
                for (int i = 0; i < count; ++i) batchManifolds_.push_back(first[i]);
                for (int i = 0; i < constraintCount; ++i) batchConstraints_.push_back(firstConstraint[i]);
                if (batchConstraints_.size() + batchManifolds_.size() > info.m_minimumSolverBatchSize) solveBatch();
            }
        }
        if (count) startManifold += count;
    }
    solveBatch();
    m_constraintSolver->allSolved(info, m_debugDrawer);
    // Bodies woken here are integrated and looked after from now on.
    for (const Member& m : islands_)
        if (m.body->getActivationState() != ISLAND_SLEEPING) noteWake(btRigidBody::upcast(m.body));
    absorbWoken();
}

// Those of pairs with a member or a kinematic object on one side, and the predictive ones.
void DynamicsWorld::gatherManifolds(btBroadphasePair* all) {
    scratch_.clear();
    for (const Member& m : islands_) pairIndicesOf(m.body, scratch_);
    for (btCollisionObject* k : kinematic_) pairIndicesOf(k, scratch_);
    sorter_.sortUnique(scratch_, pairs_->getNumOverlappingPairs());
    btManifoldArray found;
    std::vector<int>& at = manifoldIndices_;
    at.clear();
    for (int i : scratch_) {
        if (!all[i].m_algorithm) continue;
        found.resize(0);
        all[i].m_algorithm->getAllContactManifolds(found);
        for (int k = 0; k < found.size(); ++k) at.push_back(found[k]->m_index1a);
    }
    for (int k = 0; k < m_predictiveManifolds.size(); ++k) at.push_back(m_predictiveManifolds[k]->m_index1a);
    btDispatcher* dispatcher = getDispatcher();
    sorter_.sortUnique(at, dispatcher->getNumManifolds());
    for (int i : at) manifolds_.push_back(dispatcher->getManifoldByIndexInternal(i));
}

}  // namespace vt::physics_detail
