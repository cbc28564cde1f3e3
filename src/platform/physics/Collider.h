#pragma once
// Base of every collider. A collider belongs to the nearest body on its object or above it; with no
// body it is static. Shape sizes are scaled by the object's world scale.
//
// Shape fields (center, size, radius, ...) are read when the collider is enabled and whenever its
// object's transform changes; after changing them otherwise, call refresh(). Material, trigger flag
// and the object's layer are picked up at the next physics step.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsTypes.h"

namespace vt {

namespace physics_detail {
struct ColliderRec;
class WorldImpl;
}  // namespace physics_detail

class Collider : public Component {
public:
    // Triggers report entry and exit and never push anything.
    bool isTrigger = false;
    PhysicMaterial material;
    Vec3 center;  // in the object's local space

    virtual ShapeKind shapeKind() const = 0;
    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // Re-reads the shape fields at the next physics step.
    void refresh();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class physics_detail::WorldImpl;
    physics_detail::ColliderRec* rec_ = nullptr;
};

// The scene fields every collider shares; each concrete collider's registration calls it.
template <class T, class Builder>
void describeColliderFields(Builder& t) {
    t.field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger));
    t.field("material", static_cast<PhysicMaterial T::*>(&Collider::material));
    t.field("center", static_cast<Vec3 T::*>(&Collider::center));
}

}  // namespace vt
