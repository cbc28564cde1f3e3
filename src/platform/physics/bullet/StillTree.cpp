#include "platform/physics/bullet/StillTree.h"

#include <algorithm>

namespace vt::physics_detail {

void balanceStillTree(btDbvtBroadphase& broadphase, int& balancedLeaves) {
    btDbvt& still = broadphase.m_sets[1];
    if (still.m_leaves < balancedLeaves) balancedLeaves = still.m_leaves;
    if (still.m_leaves < 64 || still.m_leaves < balancedLeaves + std::max(16, balancedLeaves / 4)) return;
    // Bullet's default hands sets below 128 to a quadratic bottom-up build (86 ms for 8,000
    // leaves); below 8 it is 2-3 ms and the tree as shallow.
    still.optimizeTopDown(8);
    balancedLeaves = still.m_leaves;
    broadphase.m_fixedleft = 0;  // nothing left for Bullet's own gradual clean-up to do
}

}  // namespace vt::physics_detail
