#pragma once
#include "platform/physics/Collider.h"

namespace vt {

class CylinderCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;  // axis of the cylinder: 0 x, 1 y, 2 z
    ShapeKind shapeKind() const override { return ShapeKind::Cylinder; }
};

}  // namespace vt
