/*
 * Registers the five concrete collider types with their scene fields and ties a collider's life to
 * the physics world. Enabling hands the collider to the world, and the later calls work through
 * rec_, the world's record of it. While rec_ is null, disabling and refreshing do nothing.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/bullet/WorldImpl.h"
#include "platform/scene/Registry.h"

namespace vt {

VT_COMPONENT(BoxCollider) {
    describeColliderFields<BoxCollider>(t);
    t.field("size", &BoxCollider::size);
    t.method("Refresh", &BoxCollider::refresh);
}

VT_COMPONENT(SphereCollider) {
    describeColliderFields<SphereCollider>(t);
    t.field("radius", &SphereCollider::radius);
    t.method("Refresh", &SphereCollider::refresh);
}

VT_COMPONENT(CapsuleCollider) {
    describeColliderFields<CapsuleCollider>(t);
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
    t.field("direction", &CapsuleCollider::direction);
    t.method("Refresh", &CapsuleCollider::refresh);
}

VT_COMPONENT(CylinderCollider) {
    describeColliderFields<CylinderCollider>(t);
    t.field("radius", &CylinderCollider::radius);
    t.field("height", &CylinderCollider::height);
    t.field("direction", &CylinderCollider::direction);
    t.method("Refresh", &CylinderCollider::refresh);
}

VT_COMPONENT(MeshCollider) {
    describeColliderFields<MeshCollider>(t);
    t.field("convex", &MeshCollider::convex);
    t.field("vertices", &MeshCollider::vertices);
    t.field("triangles", &MeshCollider::triangles);
    t.method("Refresh", &MeshCollider::refresh);
}

// With no world for this object the collider is simply not added.
void Collider::onEnable() {
    if (auto* w = physics_detail::worldFor(*this)) w->addCollider(*this);
}

// The world comes from the record rather than a new lookup, so removal reaches the world that
// holds the collider.
void Collider::onDisable() {
    if (rec_) rec_->world->removeCollider(*this);
}

void Collider::refresh() {
    if (rec_) rec_->world->refreshCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Once placed, the record's answer is final: no body there means static, even if a parent has
    // one.
    if (rec_ && rec_->placed) return rec_->body ? rec_->body->comp : nullptr;
    // Before placement the walk starts at the collider's own object, so a body there wins over one
    // on a parent.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().getComponent<Rigidbody>()) return rb;
    return nullptr;
}

}  // namespace vt
