#include "platform/physics/bullet/Filters.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/physics/Collider.h"
#include "platform/physics/bullet/WorldImpl.h"

namespace vt::physics_detail {

namespace {

const Owner* ownerOf(const btCollisionObject* o) { return static_cast<const Owner*>(o->getUserPointer()); }

bool isDynamic(const btCollisionObject* o) { return !o->isStaticOrKinematicObject(); }

bool isTrigger(const btCollisionObject* o) {
    return o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
}

// Moves with a body: a kinematic body, or a trigger a body carries.
bool carriedByBody(const Owner* o) { return WorldImpl::bodyOf(o) != nullptr; }

// Per child of a compound (and per compound child pair).
bool childPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* a = static_cast<const ColliderRec*>(s0->getUserPointer());
    auto* b = static_cast<const ColliderRec*>(s1->getUserPointer());
    if (!a || !b || a->world != b->world) return true;
    return a->world->collidersMayTouch(*a, *b);
}

const ColliderRec* colliderOfWrap(const btCollisionObjectWrapper* w) {
    if (auto* r = static_cast<const ColliderRec*>(w->getCollisionShape()->getUserPointer())) return r;
    const Owner* o = ownerOf(w->getCollisionObject());  // a triangle of a mesh, or an empty body
    if (!o) return nullptr;
    if (o->kind == OwnerKind::Collider) return static_cast<const ColliderRec*>(o);
    auto* b = static_cast<const BodyRec*>(o);
    return b->solids.empty() ? nullptr : b->solids[0];
}

bool isTriangleMeshObject(const btCollisionObjectWrapper* w) {
    return w->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE &&
           w->getCollisionObject()->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

// Swaps the two sides of a contact point, so that the edge smoothing (which expects the mesh as
// the second body) also works when the mesh is the first.
void swapSides(btManifoldPoint& cp) {
    std::swap(cp.m_localPointA, cp.m_localPointB);
    std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
    cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
}

// The edge smoothing turns the normal of a contact near a triangle edge to the face normal and
// moves the point on the mesh, but leaves the point on the other shape where the edge met it. For
// a rolling wheel that point sits a few centimetres off its bottom and moves into the ground along
// the new normal, and the solver answers with a kick. A sphere's point goes back to its support
// point along the new normal (its lowest point against the face), and the distance is measured
// from the mesh point of before. Boxes and capsules keep theirs: their support point on a flat
// face is a tie, and their contacts would merge into one. Expects the mesh as side B, margin 0.
void resupportSphere(btManifoldPoint& cp, const btCollisionObjectWrapper* mesh, const btCollisionObjectWrapper* other,
                     const btVector3& normalBefore, const btVector3& meshPointBefore) {
    if (other->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE) return;
    const btVector3& n = cp.m_normalWorldOnB;
    if (n.dot(normalBefore) > btScalar(1) - btScalar(1e-6)) return;  // not turned
    auto* sphere = static_cast<const btSphereShape*>(other->getCollisionShape());
    btVector3 onSphere = other->getWorldTransform().getOrigin() - n * sphere->getRadius();
    btScalar distance = (onSphere - meshPointBefore).dot(n);
    btVector3 onMesh = onSphere - n * distance;
    cp.m_positionWorldOnA = onSphere;
    cp.m_positionWorldOnB = onMesh;
    cp.m_distance1 = distance;
    cp.m_localPointA = other->getCollisionObject()->getWorldTransform().invXform(onSphere);
    cp.m_localPointB = mesh->getCollisionObject()->getWorldTransform().invXform(onMesh);
}

// Edge smoothing with the mesh as side B (the way Bullet's utility wants it).
void smoothEdge(btManifoldPoint& cp, const btCollisionObjectWrapper* mesh, const btCollisionObjectWrapper* other,
                int partId, int index) {
    const btVector3 normalBefore = cp.m_normalWorldOnB;
    const btVector3 meshPointBefore = cp.m_positionWorldOnB;
    btAdjustInternalEdgeContacts(cp, mesh, other, partId, index);
    resupportSphere(cp, mesh, other, normalBefore, meshPointBefore);
}

bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                  const btCollisionObjectWrapper* w1, int partId1, int index1) {
    if (isTriangleMeshObject(w1)) {
        smoothEdge(cp, w1, w0, partId1, index1);
    } else if (isTriangleMeshObject(w0)) {
        swapSides(cp);
        smoothEdge(cp, w0, w1, partId0, index0);
        swapSides(cp);
    }
    // Materials per collider (a compound body whose colliders differ): product of the two.
    const ColliderRec* a = colliderOfWrap(w0);
    const ColliderRec* b = colliderOfWrap(w1);
    if (a && b) {
        cp.m_combinedFriction = std::min(btScalar(10), std::max(btScalar(0), a->friction * b->friction));
        cp.m_combinedRestitution = std::max(btScalar(0), a->restitution * b->restitution);
    }
    return true;
}

}  // namespace

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if (!a->isActive() && !b->isActive()) return false;  // Bullet's own first answer, asked first
    const Owner* oa = ownerOf(a);
    const Owner* ob = ownerOf(b);
    if (oa && ob && oa->world == ob->world) {
        BodyRec* ba = WorldImpl::bodyOf(oa);
        if (ba && ba == WorldImpl::bodyOf(ob)) return false;
        if (!oa->world->layersTouch(oa->layerBits, ob->layerBits)) return false;
        if (oa->singleCollider && ob->singleCollider && !oa->world->ignoredPairs.empty()) {
            const ColliderRec* ca = oa->world->colliderAt(a, 0);
            const ColliderRec* cb = ob->world->colliderAt(b, 0);
            if (ca && cb && oa->world->isIgnored(ca->id, cb->id)) return false;
        }
    }
    return btCollisionDispatcher::needsCollision(a, b);
}

void Dispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                           btDispatcher* dispatcher) {
    if (info.m_deterministicOverlappingPairs || !world || cache != world->getPairCache() ||
        !world->awakePairs(awake_)) {
        btCollisionDispatcher::dispatchAllCollisionPairs(cache, info, dispatcher);
        return;
    }
    btBroadphasePair* pairs = cache->getOverlappingPairArrayPtr();
    for (int i : awake_) (*getNearCallback())(pairs[i], *this, info);
}

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* pa, btBroadphaseProxy* pb) const {
    auto* a = static_cast<const btCollisionObject*>(pa->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pb->m_clientObject);
    const Owner* oa = ownerOf(a);
    const Owner* ob = ownerOf(b);
    if (!oa || !ob) {
        return (pa->m_collisionFilterGroup & pb->m_collisionFilterMask) &&
               (pb->m_collisionFilterGroup & pa->m_collisionFilterMask);
    }
    BodyRec* ba = WorldImpl::bodyOf(oa);
    if (ba && ba == WorldImpl::bodyOf(ob)) return false;
    // Static colliders are not looked at every step; one that something comes near is now.
    for (const Owner* o : {oa, ob})
        if (o->kind == OwnerKind::Collider && o->world == oa->world && o->world == ob->world)
            o->world->refreshStaticInStep(*static_cast<ColliderRec*>(const_cast<Owner*>(o)));
    if (isDynamic(a) || isDynamic(b)) return true;
    // Neither moves by itself: only a trigger carried by a body (or on a kinematic one) notices.
    return (isTrigger(a) || isTrigger(b)) && (carriedByBody(oa) || carriedByBody(ob));
}

void installGlobalCallbacks() {
    static std::once_flag once;
    std::call_once(once, [] {
        gCompoundChildShapePairCallback = &childPairAllowed;
        gCompoundCompoundChildShapePairCallback = &childPairAllowed;
        gContactAddedCallback = &contactAdded;
    });
}

bool WorldImpl::layersTouch(std::uint32_t a, std::uint32_t b) const {
    while (a) {
        int i = __builtin_ctz(a);
        if (collides[static_cast<std::size_t>(i)] & b) return true;
        a &= a - 1;
    }
    return false;
}

bool WorldImpl::collidersMayTouch(const ColliderRec& a, const ColliderRec& b) const {
    if (!layersTouch(a.layerBits, b.layerBits)) return false;
    return ignoredPairs.empty() || !isIgnored(a.id, b.id);
}

bool WorldImpl::isIgnored(std::uint64_t a, std::uint64_t b) const {
    return std::binary_search(ignoredPairs.begin(), ignoredPairs.end(), std::make_pair(std::min(a, b), std::max(a, b)));
}

void WorldImpl::setLayerIgnore(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    std::uint32_t before = collides[ua] & (1u << b);
    if (ignore) {
        collides[ua] &= ~(1u << b);
        collides[ub] &= ~(1u << a);
    } else {
        collides[ua] |= 1u << b;
        collides[ub] |= 1u << a;
    }
    // Contacts found while the pair was allowed must go at once; compounds keep them per child.
    if (before != (collides[ua] & (1u << b))) cleanPairsWithLayers((1u << a) | (1u << b));
}

void WorldImpl::setColliderIgnore(const Collider& a, const Collider& b, bool ignore) {
    const std::uint64_t ia = a.id(), ib = b.id();
    std::pair<std::uint64_t, std::uint64_t> p(std::min(ia, ib), std::max(ia, ib));
    auto it = std::lower_bound(ignoredPairs.begin(), ignoredPairs.end(), p);
    bool present = it != ignoredPairs.end() && *it == p;
    if (ignore == present) return;
    if (ignore)
        ignoredPairs.insert(it, p);
    else
        ignoredPairs.erase(it);
    for (const Collider* c : {&a, &b}) {
        ColliderRec* r = c->rec_;
        if (!r || !r->placed) continue;
        if (r->co && r->inWorld) cleanPairs(r->co.get());
        if (r->body && r->body->rb && r->body->inWorld && !r->trigger) cleanPairs(r->body->rb.get());
    }
}

}  // namespace vt::physics_detail
