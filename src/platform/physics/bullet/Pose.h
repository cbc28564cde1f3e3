#pragma once
// Poses from the transform hierarchy, composed from local values only, so that an unchanged
// hierarchy gives bit-identical results however its root has moved.
#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"

namespace vt {
class Transform;
}

namespace vt::physics_detail {

struct ChainPose {
    btTransform pose;  // rigid part, in the ancestor's unscaled frame (the world if none)
    btVector3 scale;   // accumulated scale, ancestor's world scale included
};

// Where `point` (in node's local space) lies relative to `ancestor` (a transform above node, or
// null for the world), and the rotation of node's axes there.
ChainPose chainPose(const Transform& node, const Transform* ancestor, Vec3 point);

// The object's world pose without scale.
btTransform worldPose(const Transform& t);

}  // namespace vt::physics_detail
