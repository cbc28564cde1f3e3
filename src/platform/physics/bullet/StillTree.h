#pragma once
// Bullet's broadphase files objects that stop moving (static colliders, sleeping bodies) one by one
// into a second tree, and inserting them one at a time in the order a level lists them makes that
// tree a chain hundreds of nodes deep: every moving body's bounds and every ray then walk the chain
// each step. When the tree has grown by a quarter since it was last built, it is built again
// balanced (the same leaves; only the order in which one step meets several new pairs can differ).
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace vt::physics_detail {

// Call after each step; balancedLeaves (start at 0) remembers the tree's size when last built.
void balanceStillTree(btDbvtBroadphase& broadphase, int& balancedLeaves);

}  // namespace vt::physics_detail
