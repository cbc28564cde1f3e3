#pragma once
// Bullet's hashed pair cache that also knows each object's pairs. The per-step passes over pairs
// (narrow phase, static colliders near something moving, contacts, islands) only need the pairs of
// the objects that are awake; with resting props and scenery those are a few of many. A pair's
// place in the cache's array is kept with it, so those passes visit them in Bullet's own order.
#include <btBulletCollisionCommon.h>

#include <unordered_map>
#include <vector>

namespace vt::physics_detail {

class PairCache : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* d) override;

    // Appends the array indices of the object's pairs to out.
    void indicesOf(const btBroadphaseProxy* p, std::vector<int>& out) const {
        auto it = links_.find(p);
        if (it == links_.end()) return;
        for (const Link& l : it->second) out.push_back(l.index);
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
    std::unordered_map<const btBroadphaseProxy*, std::vector<Link>> links_;
};

}  // namespace vt::physics_detail
