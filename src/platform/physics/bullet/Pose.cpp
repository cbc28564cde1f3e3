/*
 * Folds a point, rotation and scale up the parent chain, one transform at a time, to place a node
 * relative to an ancestor or the world.
 */
#include "platform/physics/bullet/Pose.h"

#include "platform/core/Transform.h"
#include "platform/physics/bullet/Convert.h"

namespace vt::physics_detail {

ChainPose chainPose(const Transform& node, const Transform* ancestor, Vec3 point) {
    Vec3 p = point;
    Quat r = Quat::identity();
    Vec3 s = Vec3::one();
    const Transform* t = &node;
    while (t && t != ancestor) {
        p = t->localPosition() + t->localRotation() * scale(t->localScale(), p);
        r = t->localRotation() * r;
        s = scale(t->localScale(), s);
        t = t->parent();
    }
    if (ancestor) {
        // The walk stopped below the ancestor, so only its scale is applied: x 2 under scale 3
        // gives 6.
        Vec3 as = ancestor->lossyScale();
        p = scale(as, p);
        s = scale(as, s);
    }
    return {btTransform(toBt(r.normalized()), toBt(p)), btVector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z))};
}

btTransform worldPose(const Transform& t) { return btTransform(toBt(t.rotation()), toBt(t.position())); }

}  // namespace vt::physics_detail
