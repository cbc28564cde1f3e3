// Ray casts, the text dump, the state hash and the debug view's shapes.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/WorldImpl.h"

namespace vt {

using namespace physics_detail;

namespace {

// Keeps the end of the ray finite when a caller passes infinity as the distance. Nothing beyond
// this length is found.
constexpr float kMaxRay = 1e5f;

// Collects the nearest accepted collider of one ray. Bullet first asks needsCollision about each
// object near the ray, then reports hits to addSingleResult, which finds the collider behind each
// one. It holds a reference to the world and a view of the skip list, so it must not outlive the
// query.
struct RayCallback : btCollisionWorld::RayResultCallback {
    const WorldImpl& w;
    LayerMask mask;
    bool triggers;
    std::span<Collider* const> skip;
    ColliderRec* best = nullptr;
    // Hit fractions run from 0 to 1, so starting at 2 lets the first accepted hit win, and the tie
    // test never reads best->id while best is null.
    btScalar bestFraction = 2;
    btVector3 bestNormal{0, 1, 0};

    RayCallback(const WorldImpl& world, LayerMask m, bool t, std::span<Collider* const> s)
        : w(world), mask(m), triggers(t), skip(s) {}

    // The full filter for a single collider. It runs early for a static collider, which has its
    // own collision object, and again on every hit, since for a body this is the only place its
    // separate colliders are tested.
    bool accepts(const ColliderRec& r) const {
        if (r.dead || !r.comp) return false;
        // Masking the layer with 31 keeps the shift within the 32 bits.
        if (!(mask & (1u << (r.layer & 31)))) return false;
        // A static collider's flag is read live: it is not looked at every step.
        if ((r.body ? r.trigger : r.comp->isTrigger) && !triggers) return false;
        for (Collider* c : skip)
            if (c == r.comp) return false;
        return true;
    }

    // Replaces Bullet's own group and mask test without calling it. Objects without an owner, or
    // owned by another world, are not hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* owner = static_cast<const Owner*>(o->getUserPointer());
        if (!owner || owner->world != &w) return false;
        // A coarse test: one shared bit lets the object through, and accepts then checks the layer
        // of the collider actually hit.
        if (!(owner->layerBits & mask)) return false;
        if (owner->kind == OwnerKind::Collider) return accepts(*static_cast<const ColliderRec*>(owner));
        return true;  // a body: its colliders are checked one by one
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound shape Bullet passes the index of the child in m_triangleIndex; a hit
        // without local information is looked up with -1.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* rec = w.colliderAt(r.m_collisionObject, child);
        // A refused hit leaves the closest fraction as it was, so the ray goes on to colliders
        // behind it. Equal fractions go to the lower id, which makes the answer repeatable.
        if (rec && accepts(*rec) &&
            (r.m_hitFraction < bestFraction || (r.m_hitFraction == bestFraction && rec->id < best->id))) {
            best = rec;
            bestFraction = r.m_hitFraction;
            // Some shapes report the normal in their own space; those are turned by the object's
            // rotation so that the stored normal is in world space.
            bestNormal = normalInWorldSpace ? r.m_hitNormalLocal
                                            : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // Bullet's hasHit() looks at this member.
            m_collisionObject = r.m_collisionObject;
        }
        // Slightly beyond the best, so that an equal hit further on in the tree is still seen and
        // the tie goes to the lower id rather than to the tree's order.
        if (best) m_closestHitFraction = std::min(btScalar(1), bestFraction * (1 + 1e-6f) + 1e-7f);
        return m_closestHitFraction;
    }
};

// Works on the exact bits of each float, so the smallest difference changes the hash, and 0 and -0
// count as different. Bytes are taken by shifting, lowest first, which gives the same result
// whatever the machine's byte order.
void mix(std::uint64_t& h, const btVector3& v) {
    for (int i = 0; i < 3; ++i) {
        float f = v[i];
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int k = 0; k < 4; ++k) {
            h ^= (bits >> (8 * k)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
}

std::string vec(const btVector3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.4f, %.4f, %.4f)", static_cast<double>(v.x()), static_cast<double>(v.y()),
                  static_cast<double>(v.z()));
    return buf;
}

}  // namespace

// Finds the nearest collider along the ray, or nothing. The direction may have any length: it is
// normalised first, so distances are in world units.
std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                                QueryTriggers triggers, std::span<Collider* const> skip) const {
    WorldImpl& w = *impl_;
    Vec3 dir = direction.normalized();
    // Written as a negation so that a distance that is not a number is refused along with zero and
    // negative ones.
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return std::nullopt;
    float length = std::min(maxDistance, kMaxRay);
    bool hitTriggers =
        triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && w.settings.queriesHitTriggers);
    btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    RayCallback cb(w, mask, hitTriggers, skip);
    w.world.rayTest(from, to, cb);
    if (!cb.best) return std::nullopt;
    RaycastHit hit;
    // The fraction refers to the capped length, the same one that placed the end of the ray: 0.2
    // of a 50 unit ray is a distance of 10.
    hit.distance = cb.bestFraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = fromBt(cb.bestNormal.safeNormalize());
    hit.collider = cb.best->comp;
    // Null for a static collider, which belongs to no body.
    hit.rigidbody = cb.best->body ? cb.best->body->comp : nullptr;
    return hit;
}

// Meant for comparing two states bit by bit: position, rotation and both velocities of each live
// body go in. Bodies are taken in list order, so the same bodies in another order give another
// hash. Static colliders and joints do not count.
std::uint64_t PhysicsWorld::stateHash() const {
    std::uint64_t h = 1469598103934665603ull;
    for (auto& b : impl_->bodies) {
        // A body whose object was destroyed leaves Bullet at the next step; it is gone already.
        if (!b->inWorld || b->dead) continue;
        const btTransform& t = b->rb->getCenterOfMassTransform();
        mix(h, t.getOrigin());
        btQuaternion q = t.getRotation();
        mix(h, btVector3(q.x(), q.y(), q.z()));
        // The two zeros are hashed as well, so dropping them would change every hash.
        mix(h, btVector3(q.w(), 0, 0));
        mix(h, b->rb->getLinearVelocity());
        mix(h, b->rb->getAngularVelocity());
    }
    return h;
}

// Values are rounded to four decimals, so two dumps can read the same while stateHash differs.
std::string PhysicsWorld::debugDump() const {
    std::string out;
    for (auto& b : impl_->bodies) {
        if (!b->inWorld || !b->comp) continue;
        const btTransform& t = b->rb->getCenterOfMassTransform();
        // Bullet gives the centre of mass; taking off the rotated offset gives the object's
        // origin. With the centre at y 2, com at y 0.5 and no rotation, the position printed is y
        // 1.5.
        btVector3 origin = t.getOrigin() - t.getBasis() * b->com;
        btQuaternion q = t.getRotation();
        char rot[96];
        std::snprintf(rot, sizeof rot, "(%.4f, %.4f, %.4f, %.4f)", static_cast<double>(q.x()),
                      static_cast<double>(q.y()), static_cast<double>(q.z()), static_cast<double>(q.w()));
        out += "body " + b->object->path() + (b->kinematic ? " kinematic" : "") + " pos=" + vec(origin) +
               " rot=" + rot + " v=" + vec(b->rb->getLinearVelocity()) + " w=" + vec(b->rb->getAngularVelocity()) +
               " colliders=" + std::to_string(b->solids.size() + b->triggers.size()) + "\n";
    }
    int statics = 0;
    for (auto& c : impl_->colliders)
        if (c->inWorld && !c->body) ++statics;
    out += "static colliders " + std::to_string(statics) + "\n";
    for (auto& j : impl_->joints) {
        if (!j->comp) continue;
        // A dropped joint has its connected pointer cleared, so it prints "world" with
        // "(inactive)" even if it used to link two bodies.
        out += "joint " + j->comp->typeName() + " on " + j->comp->gameObject().path() + " to " +
               (j->connected ? j->connected->object->path() : std::string("world")) +
               (j->inWorld ? "" : " (inactive)") + "\n";
    }
    return out;
}

// Hands each placed collider to fn during the call, one view at a time. Sizes come from the Bullet
// shapes, so they already include the object's scale.
void PhysicsWorld::forEachColliderShape(const std::function<void(const ColliderShapeView&)>& fn) const {
    for (auto& rp : impl_->colliders) {
        const ColliderRec& r = *rp;
        if (r.dead || !r.comp || !r.shape || !r.placed) continue;
        btTransform pose;
        // A collider with a collision object of its own has its pose there. One that is part of a
        // body gets it from the body's centre of mass and its local offset. With neither in the
        // world there is nothing to show.
        if (r.co && r.inWorld)
            pose = r.co->getWorldTransform();
        else if (r.body && r.body->rb && r.body->inWorld)
            pose = r.body->rb->getCenterOfMassTransform() * r.local;
        else
            continue;
        ColliderShapeView v;
        v.collider = r.comp;
        v.kind = r.kind;
        v.position = fromBt(pose.getOrigin());
        v.rotation = fromBt(pose.getRotation());
        btVector3 lo, hi;
        // Bounds taken without any pose give the size along the shape's own axes. Only the size is
        // kept, so a hull whose points lie off centre loses that offset here.
        r.shape->getAabb(btTransform::getIdentity(), lo, hi);
        v.halfExtents = fromBt((hi - lo) * 0.5f);
        if (auto* s = dynamic_cast<const btSphereShape*>(r.shape.get())) v.radius = s->getRadius();
        if (auto* c = dynamic_cast<const btCapsuleShape*>(r.shape.get())) {
            v.radius = c->getRadius();
            v.axis = c->getUpAxis();
            // Bullet's half height covers only the straight part, so the caps are added: 0.5 with
            // a radius of 0.5 gives a full height of 2.
            v.height = 2 * (c->getHalfHeight() + c->getRadius());
        }
        if (auto* c = dynamic_cast<const btCylinderShape*>(r.shape.get())) {
            v.radius = c->getRadius();
            v.axis = c->getUpAxis();
            v.height = 2 * c->getHalfExtentsWithMargin()[c->getUpAxis()];
        }
        v.isTrigger = r.trigger;
        v.isStatic = r.body == nullptr;
        fn(v);
    }
}

namespace {

// Passes Bullet's debug lines straight to the callback. It keeps only a reference to that
// callback, so it must not outlive the call that made it.
class LineCollector : public btIDebugDraw {
public:
    explicit LineCollector(const std::function<void(const DebugLine&)>& fn) : fn_(fn) {}
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        fn_({fromBt(from), fromBt(to), Color(color.x(), color.y(), color.z())});
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int) override {}
    // Bullet asks for this mode to decide what to draw: shapes as wireframes, and constraints. The
    // setter is ignored, so the choice is fixed.
    int getDebugMode() const override { return DBG_DrawWireframe | DBG_DrawConstraints; }

private:
    const std::function<void(const DebugLine&)>& fn_;
};

}  // namespace

// The drawer lives on the stack, so the world must let go of it before this returns.
void PhysicsWorld::forEachDebugLine(const std::function<void(const DebugLine&)>& fn) const {
    LineCollector lines(fn);
    impl_->world.setDebugDrawer(&lines);
    impl_->world.debugDrawWorld();
    impl_->world.setDebugDrawer(nullptr);
}

}  // namespace vt
