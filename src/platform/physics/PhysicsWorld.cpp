/*
 * Front of the physics world: it checks arguments, turns layer names into indices and passes the
 * work to the WorldImpl it owns, which holds the Bullet world and the records of bodies, colliders
 * and joints. Layer rules are kept there as one bit mask per layer. The body, collider and joint
 * counts walk the records, because a record can exist without taking part in the simulation.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Log.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/bullet/Convert.h"
#include "platform/physics/bullet/WorldImpl.h"

namespace vt {

using physics_detail::WorldImpl;

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<WorldImpl>(engine)) {
    // The section holds this pointer and counts anew on each call, so it may only run while this
    // world exists.
    engine.addReportSection("physics", [this] {
        return nlohmann::json{
            {"bodies", bodyCount()}, {"colliders", colliderCount()}, {"joints", jointCount()}, {"steps", stepCount()}};
    });
}

// Defined here because unique_ptr needs the complete WorldImpl to delete it, and the header only
// declares that class.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::physicsStep(float dt) { impl_->step(dt); }

Vec3 PhysicsWorld::gravity() const { return impl_->settings.gravity; }

void PhysicsWorld::setGravity(Vec3 g) {
    impl_->settings.gravity = g;
    impl_->world.setGravity(physics_detail::toBt(g));
    // Bullet copies the world's gravity into each body when it is added; bodies without gravity
    // keep none.
    for (auto& b : impl_->bodies)
        if (b->rb && b->gravity) b->rb->setGravity(physics_detail::toBt(g));
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        impl_->engine.log().write("PHYSICS: ignoreLayerCollision: layer index out of range (" + std::to_string(a) +
                                  ", " + std::to_string(b) + ")");
        return;
    }
    impl_->setLayerIgnore(a, b, ignore);
}

bool PhysicsWorld::ignoreLayerCollision(std::string_view a, std::string_view b, bool ignore) {
    int ia = impl_->engine.layers().index(a), ib = impl_->engine.layers().index(b);
    // If both names are unknown, only the first is logged.
    if (ia < 0 || ib < 0) {
        impl_->engine.log().write("PHYSICS: ignoreLayerCollision: no layer named '" + std::string(ia < 0 ? a : b) +
                                  "'");
        return false;
    }
    impl_->setLayerIgnore(ia, ib, ignore);
    return true;
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    // A set bit means the layers do collide, so an ignored pair is a clear bit: for layers 3 and 5
    // this tests the value 32 in row 3.
    return !(impl_->collides[static_cast<std::size_t>(a)] & (1u << b));
}

void PhysicsWorld::ignoreCollision(const Collider& a, const Collider& b, bool ignore) {
    impl_->setColliderIgnore(a, b, ignore);
}

bool PhysicsWorld::getIgnoreCollision(const Collider& a, const Collider& b) const {
    return impl_->isIgnored(a.id(), b.id());
}

LayerMask PhysicsWorld::layerMask(std::initializer_list<std::string_view> names) const {
    // Names on layers 2 and 5 give 4 | 32 = 36; if no name is known the mask stays 0.
    LayerMask m = 0;
    for (std::string_view n : names) {
        int i = impl_->engine.layers().index(n);
        if (i < 0)
            impl_->engine.log().write("PHYSICS: layerMask: no layer named '" + std::string(n) + "'");
        else
            m |= 1u << i;
    }
    return m;
}

int PhysicsWorld::bodyCount() const {
    int n = 0;
    for (auto& b : impl_->bodies) n += b->inWorld ? 1 : 0;
    return n;
}

// A placed collider counts if it is in the world itself, or if it has a shape and its body is in
// the world.
int PhysicsWorld::colliderCount() const {
    int n = 0;
    for (auto& c : impl_->colliders)
        n += !c->dead && c->placed && (c->inWorld || (c->body && c->body->inWorld && c->shape)) ? 1 : 0;
    return n;
}

int PhysicsWorld::jointCount() const {
    int n = 0;
    for (auto& j : impl_->joints) n += j->inWorld ? 1 : 0;
    return n;
}

long long PhysicsWorld::stepCount() const { return impl_->steps; }

}  // namespace vt
