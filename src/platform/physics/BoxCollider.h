#pragma once
#include "platform/physics/Collider.h"

namespace vt {

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};  // full edge lengths, local space
    ShapeKind shapeKind() const override { return ShapeKind::Box; }
};

}  // namespace vt
