#pragma once
#include "platform/physics/Collider.h"

namespace vt {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // scaled by the largest axis of the object's world scale
    ShapeKind shapeKind() const override { return ShapeKind::Sphere; }
};

}  // namespace vt
