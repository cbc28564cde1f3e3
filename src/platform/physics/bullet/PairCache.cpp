/*
 * Mirrors every change to Bullet's pair array in per-object lists, so a pair is recorded twice,
 * once from each side, with its current array index. Adding links both sides; removing unlinks
 * both and then corrects the index of the pair that Bullet moved. An object's slot number is
 * stored in its user index, which stays at -1 while it has no pairs, so other code must not write
 * that index.
 */
#include "platform/physics/bullet/PairCache.h"

#include <algorithm>

namespace vt::physics_detail {

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* p = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    // Bullet hands back the existing pair for a duplicate and null for a filtered one. The count
    // grows only for a new pair, so a repeat does not add second links.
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
    // The proxies of both pairs are copied out first, because the removal overwrites this place
    // and shortens the array.
    const btBroadphaseProxy* p0 = p->m_pProxy0;
    const btBroadphaseProxy* p1 = p->m_pProxy1;
    const btBroadphasePair& tail = getOverlappingPairArray()[last];
    const btBroadphaseProxy* t0 = tail.m_pProxy0;
    const btBroadphaseProxy* t1 = tail.m_pProxy1;
    void* result = btHashedOverlappingPairCache::removeOverlappingPair(a, b, d);
    if (getNumOverlappingPairs() != last) return result;  // nothing was removed
    unlink(p0, p1);
    unlink(p1, p0);
    // With five pairs, removing index 1 moves pair 4 there, so both its links change from 4 to 1.
    // Removing index 4 moves nothing.
    if (index != last) {
        relink(t0, t1, index);
        relink(t1, t0, index);
    }
    return result;
}

void PairCache::link(const btBroadphaseProxy* p, const btBroadphaseProxy* other, int index) {
    auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
    int slot = o->getUserIndex();
    if (slot < 0) {
        if (freeSlots_.empty()) {
            slot = static_cast<int>(links_.size());
            links_.emplace_back();
        } else {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        }
        o->setUserIndex(slot);
        // Keeps owners_ as long as links_, since both are indexed by slot; a reused slot leaves
        // the size unchanged.
        owners_.resize(links_.size());
        owners_[static_cast<std::size_t>(slot)] = p;
    }
    links_[static_cast<std::size_t>(slot)].push_back({other, index});
}

void PairCache::unlink(const btBroadphaseProxy* p, const btBroadphaseProxy* other) {
    const int slot = slotOf(p);
    if (slot < 0) return;
    std::vector<Link>& v = links_[static_cast<std::size_t>(slot)];
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].other == other) {
            v[i] = v.back();
            v.pop_back();
            break;
        }
    // The slot is given back with the last pair, and the index is reset so that a later link does
    // not write into a list another object has taken over.
    if (v.empty()) {
        static_cast<btCollisionObject*>(p->m_clientObject)->setUserIndex(-1);
        owners_[static_cast<std::size_t>(slot)] = nullptr;
        freeSlots_.push_back(slot);
    }
}

void PairCache::relink(const btBroadphaseProxy* p, const btBroadphaseProxy* other, int index) {
    const int slot = slotOf(p);
    if (slot < 0) return;
    for (Link& l : links_[static_cast<std::size_t>(slot)])
        if (l.other == other) l.index = index;
}

bool PairCache::consistent() const {
    const btBroadphasePairArray& pairs = getOverlappingPairArray();
    std::size_t linked = 0;
    for (std::size_t slot = 0; slot < links_.size(); ++slot) {
        const btBroadphaseProxy* proxy = owners_[slot];
        const std::vector<Link>& v = links_[slot];
        if (!proxy) {
            if (!v.empty()) return false;
            continue;
        }
        if (slotOf(proxy) != static_cast<int>(slot)) return false;
        linked += v.size();
        for (const Link& l : v) {
            if (l.index < 0 || l.index >= pairs.size()) return false;
            const btBroadphasePair& pair = pairs[l.index];
            const bool here = (pair.m_pProxy0 == proxy && pair.m_pProxy1 == l.other) ||
                              (pair.m_pProxy1 == proxy && pair.m_pProxy0 == l.other);
            if (!here) return false;
        }
    }
    // The loop proves that each link found is right; the total catches links that are absent.
    // Three pairs need six.
    return linked == 2 * static_cast<std::size_t>(pairs.size());
}

}  // namespace vt::physics_detail
