#pragma once
// Bullet's sequential impulse solver without the joint rows that cannot move anything.
//
// A joint between bodies held in a plane (position frozen along one axis, rotation about the two
// others) still asks for every row its type has: a hinge five, a locked six-axis joint six. The
// rows along a frozen axis end in impulses that the bodies' linear and angular factors multiply
// by exactly zero, yet each is solved every iteration. They are dropped after the joints are
// converted; the remaining rows keep their order, so the step is the same, bit for bit. A body
// freed from its frozen axes (a wreck after a crash in the chase view) gets all its rows back.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace vt::physics_detail {

class RowSolver : public btSequentialImpulseConstraintSolver {
public:
    // Off: every row is solved, as in Bullet (tests compare the two).
    bool dropInertRows = true;
    // Off: Bullet's own iteration (tests compare the two).
    bool leanIterations = true;
    // Rows dropped over the life of the solver, and iterations that took the lean way.
    long long droppedRows = 0;
    long long leanPasses = 0;

protected:
    void convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) override {
        plainJoints_ = true;
        for (int i = 0; i < numConstraints; ++i) {
            const int type = constraints[i]->getConstraintType();
            if (type != HINGE_CONSTRAINT_TYPE && type != D6_SPRING_2_CONSTRAINT_TYPE && type != FIXED_CONSTRAINT_TYPE)
                plainJoints_ = false;
        }
        btSequentialImpulseConstraintSolver::convertJoints(constraints, numConstraints, info);
        if (!dropInertRows) return;
        btConstraintArray& rows = m_tmpSolverNonContactConstraintPool;
        int kept = 0;
        for (int i = 0; i < rows.size(); ++i) {
            if (inert(rows[i])) continue;
            if (kept != i) rows[kept] = rows[i];
            ++kept;
        }
        droppedRows += rows.size() - kept;
        rows.resizeNoInitialize(kept);
    }

    // Bullet's iteration, the same rows in the same order, without its walks that do nothing here:
    // every joint row is visited every iteration though most stop after their own count (4 or 10
    // of the world's 20), and every joint's obsolete solve hook is called (a no-op for hinges and
    // six-axis joints) after looking up its bodies again.
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                  btPersistentManifold** manifolds, int numManifolds, btTypedConstraint** constraints,
                                  int numConstraints, const btContactSolverInfo& info, btIDebugDraw* draw) override {
        const int unusual = SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS;
        if (!leanIterations || !plainJoints_ || (info.m_solverMode & unusual) ||
            m_tmpSolverContactRollingFrictionConstraintPool.size() > 0)
            return btSequentialImpulseConstraintSolver::solveSingleIteration(
                iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, draw);
        ++leanPasses;
        btScalar residual = 0.f;
        if (iteration == 0) {
            liveRows_.clear();
            for (int j = 0; j < m_tmpSolverNonContactConstraintPool.size(); ++j)
                liveRows_.push_back(m_orderNonContactConstraintPool[j]);
        }
        std::size_t kept = 0;
        for (const int k : liveRows_) {
            btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[k];
            if (iteration >= c.m_overrideNumSolverIterations) continue;
            const btScalar r = m_resolveSingleConstraintRowGeneric(m_tmpSolverBodyPool[c.m_solverBodyIdA],
                                                                   m_tmpSolverBodyPool[c.m_solverBodyIdB], c);
            residual = btMax(residual, r * r);
            if (iteration + 1 < c.m_overrideNumSolverIterations) liveRows_[kept++] = k;
        }
        liveRows_.resize(kept);
        if (iteration >= info.m_numIterations) return residual;
        for (int j = 0; j < m_tmpSolverContactConstraintPool.size(); ++j) {
            const btSolverConstraint& c = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
            const btScalar r = m_resolveSingleConstraintRowLowerLimit(m_tmpSolverBodyPool[c.m_solverBodyIdA],
                                                                      m_tmpSolverBodyPool[c.m_solverBodyIdB], c);
            residual = btMax(residual, r * r);
        }
        for (int j = 0; j < m_tmpSolverContactFrictionConstraintPool.size(); ++j) {
            btSolverConstraint& c = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
            const btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
            if (total > btScalar(0)) {
                c.m_lowerLimit = -(c.m_friction * total);
                c.m_upperLimit = c.m_friction * total;
                const btScalar r = m_resolveSingleConstraintRowGeneric(m_tmpSolverBodyPool[c.m_solverBodyIdA],
                                                                       m_tmpSolverBodyPool[c.m_solverBodyIdB], c);
                residual = btMax(residual, r * r);
            }
        }
        return residual;
    }

private:
    bool plainJoints_ = true;    // this solve's joints have no obsolete solve hook of their own
    std::vector<int> liveRows_;  // joint rows still iterating, in Bullet's order

    // The impulse of this row changes neither body's velocity, whatever its size.
    bool inert(const btSolverConstraint& r) const {
        return noEffect(r.m_solverBodyIdA, r.m_contactNormal1, r.m_angularComponentA) &&
               noEffect(r.m_solverBodyIdB, r.m_contactNormal2, r.m_angularComponentB);
    }
    bool noEffect(int bodyId, const btVector3& normal, const btVector3& angular) const {
        const btSolverBody& b = m_tmpSolverBodyPool[bodyId];
        if (!b.m_originalBody) return true;
        const btVector3 lin = normal * b.internalGetInvMass() * b.m_linearFactor;
        const btVector3 ang = angular * b.internalGetAngularFactor();
        return lin.x() == 0 && lin.y() == 0 && lin.z() == 0 && ang.x() == 0 && ang.y() == 0 && ang.z() == 0;
    }
};

}  // namespace vt::physics_detail
