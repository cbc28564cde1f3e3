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

namespace vt::physics_detail {

class RowSolver : public btSequentialImpulseConstraintSolver {
public:
    // Off: every row is solved, as in Bullet (tests compare the two).
    bool dropInertRows = true;
    // Rows dropped over the life of the solver.
    long long droppedRows = 0;

protected:
    void convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) override {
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

private:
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
