#pragma once
#include "platform/physics/Collider.h"

namespace vt {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;   // end to end, caps included
    int direction = 1;  // axis of the capsule: 0 x, 1 y, 2 z
    ShapeKind shapeKind() const override { return ShapeKind::Capsule; }
};

}  // namespace vt
