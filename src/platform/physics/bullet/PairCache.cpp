#include "platform/physics/bullet/PairCache.h"

#include <algorithm>

namespace vt::physics_detail {

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* p = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    if (p && getNumOverlappingPairs() > before) {
        const int index = static_cast<int>(p - getOverlappingPairArrayPtr());
        link(p->m_pProxy0, p->m_pProxy1, index);
        link(p->m_pProxy1, p->m_pProxy0, index);
    }
    return p;
}

// Bullet fills the hole a removed pair leaves with the array's last pair.
void* PairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* d) {
    btBroadphasePair* p = findPair(a, b);
    if (!p) return btHashedOverlappingPairCache::removeOverlappingPair(a, b, d);
    const int index = static_cast<int>(p - getOverlappingPairArrayPtr());
    const int last = getNumOverlappingPairs() - 1;
    const btBroadphaseProxy* p0 = p->m_pProxy0;
    const btBroadphaseProxy* p1 = p->m_pProxy1;
    const btBroadphasePair& tail = getOverlappingPairArray()[last];
    const btBroadphaseProxy* t0 = tail.m_pProxy0;
    const btBroadphaseProxy* t1 = tail.m_pProxy1;
    void* result = btHashedOverlappingPairCache::removeOverlappingPair(a, b, d);
    if (getNumOverlappingPairs() != last) return result;  // nothing was removed
    unlink(p0, p1);
    unlink(p1, p0);
    if (index != last) {
        relink(t0, t1, index);
        relink(t1, t0, index);
    }
    return result;
}

void PairCache::link(const btBroadphaseProxy* p, const btBroadphaseProxy* other, int index) {
    links_[p].push_back({other, index});
}

void PairCache::unlink(const btBroadphaseProxy* p, const btBroadphaseProxy* other) {
    auto it = links_.find(p);
    if (it == links_.end()) return;
    std::vector<Link>& v = it->second;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].other == other) {
            v[i] = v.back();
            v.pop_back();
            break;
        }
    if (v.empty()) links_.erase(it);
}

void PairCache::relink(const btBroadphaseProxy* p, const btBroadphaseProxy* other, int index) {
    auto it = links_.find(p);
    if (it == links_.end()) return;
    for (Link& l : it->second)
        if (l.other == other) l.index = index;
}

bool PairCache::consistent() const {
    const btBroadphasePairArray& pairs = getOverlappingPairArray();
    std::size_t linked = 0;
    for (const auto& [proxy, v] : links_) {
        linked += v.size();
        for (const Link& l : v) {
            if (l.index < 0 || l.index >= pairs.size()) return false;
            const btBroadphasePair& pair = pairs[l.index];
            const bool here = (pair.m_pProxy0 == proxy && pair.m_pProxy1 == l.other) ||
                              (pair.m_pProxy1 == proxy && pair.m_pProxy0 == l.other);
            if (!here) return false;
        }
    }
    return linked == 2 * static_cast<std::size_t>(pairs.size());
}

}  // namespace vt::physics_detail
