// Stage 5 of the step: contacts gathered from Bullet's manifolds, compared with the last step,
// and delivered to behaviours in a fixed order.
#include <algorithm>
#include <iterator>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collision.h"
#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/WorldImpl.h"

namespace vt::physics_detail {

namespace {

// The object and every parent are active, and none of them is being destroyed.
bool receives(const GameObject& o) {
    if (!o.activeInHierarchy()) return false;
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (t->gameObject().destroyRequested()) return false;
    return true;
}

// The collider goes away because game code disabled, deactivated or destroyed it (rather than
// because the whole world is being torn down).
bool leavingByGameCode(const Collider& c) {
    if (!c.enabled() || c.destroyRequested()) return true;
    return !receives(c.gameObject());
}

btVector3 velocityAt(const ColliderRec& r, const btVector3& p) {
    if (!r.body || !r.body->rb) return btVector3(0, 0, 0);
    const BodyRec& b = *r.body;
    return b.preLinear + b.preAngular.cross(p - b.preOrigin);
}

}  // namespace

void WorldImpl::forEachReceiver(ColliderRec& side, const std::function<void(Behaviour&)>& fn) {
    GameObject* objs[2] = {side.object, nullptr};
    // A body whose component is gone may have lost its object too.
    if (side.body && side.body->comp && side.body->object != side.object) objs[1] = side.body->object;
    for (int i = 0; i < 2; ++i) {
        GameObject* o = objs[i];
        if (i == 1 && (!side.body || !side.body->comp)) continue;
        if (!o || !side.comp || !receives(*o)) continue;
        std::vector<Ref<Behaviour>> targets;
        for (Behaviour* b : o->getComponents<Behaviour>()) targets.emplace_back(b);
        for (auto& ref : targets) {
            Behaviour* b = ref.get();
            if (!b || !b->isActiveAndEnabled() || !side.comp) continue;
            fn(*b);
        }
    }
}

PairState* WorldImpl::findPair(const PairKey& k) {
    auto it =
        std::lower_bound(pairs.begin(), pairs.end(), k, [](const PairState& p, const PairKey& k) { return p.key < k; });
    return it != pairs.end() && it->key == k ? &*it : nullptr;
}

void WorldImpl::deliverTrigger(const PairState& p, bool enter) {
    // Copies: a handler may end either side (which clears the records' component pointers).
    ColliderRec* lo = p.lo;
    ColliderRec* hi = p.hi;
    auto send = [&](ColliderRec& side, ColliderRec& other) {
        forEachReceiver(side, [&](Behaviour& b) {
            if (!other.comp) return;
            if (enter)
                ContactDispatch::triggerEnter(b, *other.comp);
            else
                ContactDispatch::triggerExit(b, *other.comp);
        });
    };
    if (!lo->comp || !hi->comp) return;
    send(*lo, *hi);
    if (!lo->comp || !hi->comp) return;
    send(*hi, *lo);
}

void WorldImpl::deliverCollision(const PairState& p, const std::vector<Touch>& touches, std::size_t first,
                                 std::size_t count) {
    ColliderRec* lo = p.lo;
    ColliderRec* hi = p.hi;
    auto record = [&](ColliderRec& self, ColliderRec& other, bool selfIsLo) {
        Collision c;
        c.collider = other.comp;
        c.gameObject = other.object;
        c.rigidbody = other.body ? other.body->comp : nullptr;
        c.thisCollider = self.comp;
        btVector3 total(0, 0, 0);
        for (std::size_t i = first; i < first + count; ++i) {
            const Touch& t = touches[i];
            ContactPoint cp;
            btVector3 n = selfIsLo ? t.normal : -t.normal;
            cp.point = fromBt(selfIsLo ? t.onHi : t.onLo);
            cp.normal = fromBt(n);
            cp.separation = t.distance;
            cp.impulse = t.impulse;
            total += n * t.impulse;
            c.contacts.push_back(cp);
        }
        const Touch& t0 = touches[first];
        btVector3 at = selfIsLo ? t0.onLo : t0.onHi;
        c.relativeVelocity = fromBt(velocityAt(other, at) - velocityAt(self, at));
        c.impulse = fromBt(total);
        return c;
    };
    if (!lo->comp || !hi->comp) return;
    Collision forLo = record(*lo, *hi, true);
    Collision forHi = record(*hi, *lo, false);
    forEachReceiver(*lo, [&](Behaviour& b) { ContactDispatch::collisionEnter(b, forLo); });
    if (!lo->comp || !hi->comp) return;
    forEachReceiver(*hi, [&](Behaviour& b) { ContactDispatch::collisionEnter(b, forHi); });
}

namespace {

// Neither side can have changed this step: a sleeping body against something asleep or static.
bool dormant(const btCollisionObject* a, const btCollisionObject* b) {
    return !a->isActive() && !b->isActive() &&
           (a->getActivationState() == ISLAND_SLEEPING || b->getActivationState() == ISLAND_SLEEPING);
}

bool dormant(const ColliderRec* r) {
    if (r->body) return r->body->rb && r->body->inWorld && r->body->rb->getActivationState() == ISLAND_SLEEPING;
    return r->co && r->inWorld && !r->co->isActive();
}

// A pair whose sides both sleep (or one is static): Bullet keeps its contacts as they were, and so
// do we, without gathering them again every step.
bool dormant(const PairState& p) {
    return p.lo && p.hi && dormant(p.lo) && dormant(p.hi) && (p.lo->body || p.hi->body);
}

}  // namespace

// The manifolds that may have changed: those of pairs with something awake, and the predictive
// ones, in the dispatcher's order. False: every manifold (most are awake).
bool WorldImpl::awakeManifolds(std::vector<const btPersistentManifold*>& out) {
    out.clear();
    if (!world.awakePairs(pairScratch_)) return false;
    btBroadphasePair* all = pairCache.getOverlappingPairArrayPtr();
    btManifoldArray found;
    manifoldIndices_.clear();
    for (int i : pairScratch_) {
        if (!all[i].m_algorithm) continue;
        found.resize(0);
        all[i].m_algorithm->getAllContactManifolds(found);
        for (int k = 0; k < found.size(); ++k) manifoldIndices_.push_back(found[k]->m_index1a);
    }
    const auto& predictive = world.predictiveManifolds();
    for (int k = 0; k < predictive.size(); ++k) manifoldIndices_.push_back(predictive[k]->m_index1a);
    sorter_.sortUnique(manifoldIndices_, dispatcher.getNumManifolds());
    for (int i : manifoldIndices_) out.push_back(dispatcher.getManifoldByIndexInternal(i));
    return true;
}

void WorldImpl::gatherAndDispatch() {
    touches.clear();
    const bool some = awakeManifolds(manifoldScratch_);
    const int n = some ? static_cast<int>(manifoldScratch_.size()) : dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m =
            some ? manifoldScratch_[static_cast<std::size_t>(i)] : dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0 || dormant(m->getBody0(), m->getBody1())) continue;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            ColliderRec* a = colliderAt(m->getBody0(), pt.m_index0);
            ColliderRec* b = colliderAt(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b || !a->comp || !b->comp) continue;
            Touch t;
            bool aLo = a->id < b->id;
            t.lo = aLo ? a : b;
            t.hi = aLo ? b : a;
            t.key = {t.lo->id, t.hi->id, a->trigger || b->trigger};
            // Bullet's normal points from body1 toward body0.
            t.onLo = aLo ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB();
            t.onHi = aLo ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA();
            t.normal = aLo ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
            t.distance = pt.getDistance();
            t.impulse = pt.getAppliedImpulse();
            touches.push_back(t);
        }
    }
    std::stable_sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });

    std::vector<PairState> now;
    for (std::size_t i = 0; i < touches.size(); ++i)
        if (i == 0 || !(touches[i].key == touches[i - 1].key))
            now.push_back({touches[i].key, touches[i].lo, touches[i].hi, false});

    // Resting pairs stay resting until a body wakes (or the topology changes): only then are they
    // looked at with the others.
    auto byKey = [](const PairState& x, const PairState& y) { return x.key < y.key; };
    bool quiet = restingSeen == world.liveAdds();
    for (std::size_t i = 0; quiet && i < now.size() && !resting.empty(); ++i)
        quiet = !std::binary_search(resting.begin(), resting.end(), now[i], byKey);
    if (!quiet && !resting.empty()) {
        std::vector<PairState> all;
        all.reserve(pairs.size() + resting.size());
        std::merge(pairs.begin(), pairs.end(), resting.begin(), resting.end(), std::back_inserter(all),
                   [](const PairState& x, const PairState& y) { return x.key < y.key; });
        pairs = std::move(all);
        resting.clear();
    }
    restingSeen = world.liveAdds();

    std::vector<PairState> exits;
    std::vector<PairState> entries;
    std::vector<PairState> merged;
    std::vector<PairState> asleep;
    merged.reserve(now.size() + pairs.size());
    std::size_t o = 0;
    auto old = [&](const PairState& p) {
        if (dormant(p))
            asleep.push_back(p);  // still touching, asleep
        else
            exits.push_back(p);
    };
    for (PairState& p : now) {
        while (o < pairs.size() && pairs[o].key < p.key) old(pairs[o++]);
        if (o < pairs.size() && pairs[o].key == p.key)
            p.entered = pairs[o++].entered;
        else
            entries.push_back(p);
        merged.push_back(p);
    }
    while (o < pairs.size()) old(pairs[o++]);
    pairs = std::move(merged);
    if (!asleep.empty()) {
        std::vector<PairState> all;
        all.reserve(resting.size() + asleep.size());
        std::merge(resting.begin(), resting.end(), asleep.begin(), asleep.end(), std::back_inserter(all),
                   [](const PairState& x, const PairState& y) { return x.key < y.key; });
        resting = std::move(all);
    }

    // Exits, then trigger entries, then collision begins; each list is in key order.
    for (const PairState& p : exits)
        if (p.key.trigger && p.entered) deliverTrigger(p, false);
    for (const PairState& e : entries) {
        if (!e.key.trigger) continue;
        PairState* live = findPair(e.key);
        if (!live) continue;  // a handler removed one side already
        live->entered = true;
        PairState copy = *live;
        deliverTrigger(copy, true);
    }
    std::size_t t = 0;
    for (const PairState& e : entries) {
        if (e.key.trigger) continue;
        while (t < touches.size() && touches[t].key < e.key) ++t;
        std::size_t count = 0;
        while (t + count < touches.size() && touches[t + count].key == e.key) ++count;
        PairState* live = findPair(e.key);
        if (!live || count == 0) continue;
        live->entered = true;
        PairState copy = *live;
        deliverCollision(copy, touches, t, count);
    }
}

void WorldImpl::exitPairsOf(ColliderRec& r) {
    std::vector<PairState> gone;
    auto of = [&](const PairState& p) { return p.lo == &r || p.hi == &r; };
    for (const PairState& p : pairs)
        if (of(p)) gone.push_back(p);
    const std::size_t fromPairs = gone.size();
    for (const PairState& p : resting)
        if (of(p)) gone.push_back(p);
    if (gone.empty()) return;
    std::inplace_merge(gone.begin(), gone.begin() + static_cast<std::ptrdiff_t>(fromPairs), gone.end(),
                       [](const PairState& x, const PairState& y) { return x.key < y.key; });
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), of), pairs.end());
    resting.erase(std::remove_if(resting.begin(), resting.end(), of), resting.end());
    if (!r.comp || !leavingByGameCode(*r.comp)) return;
    for (const PairState& p : gone) {
        if (!p.key.trigger || !p.entered) continue;
        ColliderRec& other = p.lo == &r ? *p.hi : *p.lo;
        if (!other.comp || !r.comp) continue;
        // Both sides still exist during these calls; the side that goes away hears nothing if its
        // object is inactive or being destroyed.
        forEachReceiver(other, [&](Behaviour& b) {
            if (r.comp) ContactDispatch::triggerExit(b, *r.comp);
        });
        forEachReceiver(r, [&](Behaviour& b) {
            if (other.comp) ContactDispatch::triggerExit(b, *other.comp);
        });
    }
}

}  // namespace vt::physics_detail
