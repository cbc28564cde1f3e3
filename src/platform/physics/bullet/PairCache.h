#pragma once
// Bullet's hashed pair cache that also knows each object's pairs. The per-step passes over pairs
// (narrow phase, static colliders near something moving, contacts, islands) only need the pairs of
// the objects that are awake; with resting props and scenery those are a few of many. A pair's
// place in the cache's array is kept with it, so those passes visit them in Bullet's own order.
// An object's list is found through its collision object's user index (free for this use).
#include <btBulletCollisionCommon.h>

#include <vector>

namespace vt::physics_detail {

class PairCache : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* d) override;

    // Appends the array indices of the object's pairs to out.
    void indicesOf(const btBroadphaseProxy* p, std::vector<int>& out) const {
        const int slot = slotOf(p);
        if (slot < 0) return;
        for (const Link& l : links_[static_cast<std::size_t>(slot)]) out.push_back(l.index);
    }
    // Whether every pair in the array is known at its place on both sides, and nothing else.
    bool consistent() const;

private:
    struct Link {
        const btBroadphaseProxy* other;
        int index;
    };
    void link(const btBroadphaseProxy* p, const btBroadphaseProxy* other, int index);
    void unlink(const btBroadphaseProxy* p, const btBroadphaseProxy* other);
    void relink(const btBroadphaseProxy* p, const btBroadphaseProxy* other, int index);
    static int slotOf(const btBroadphaseProxy* p) {
        return static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex();
    }
    std::vector<std::vector<Link>> links_;  // by slot
    std::vector<int> freeSlots_;
    std::vector<const btBroadphaseProxy*> owners_;  // by slot; null when free
};

}  // namespace vt::physics_detail
