/*
 * Merges the bounds of the standing, non-trigger colliders into one x/y box and finds the lowest
 * of their top edges, asking each Bullet shape for its box in world space.
 */
#include "CourseBounds.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/bullet/WorldImpl.h"

namespace tools {

CourseBounds courseBounds(vt::Engine& engine) {
    CourseBounds b;
    auto* physics = engine.service<vt::PhysicsWorld>();
    if (!physics) return b;
    float lowestTop = 1e30f;
    for (auto& rp : physics->impl().colliders) {
        const vt::physics_detail::ColliderRec& r = *rp;
        if (r.dead || !r.comp || !r.shape || !r.placed || r.trigger || r.comp->isTrigger) continue;
        if (!r.co || !r.inWorld) continue;  // bodies move; the course is what stands still
        btVector3 lo, hi;
        r.shape->getAabb(r.co->getWorldTransform(), lo, hi);
        b.all.x0 = std::min(b.all.x0, lo.x());
        b.all.x1 = std::max(b.all.x1, hi.x());
        b.all.y0 = std::min(b.all.y0, lo.y());
        b.all.y1 = std::max(b.all.y1, hi.y());
        lowestTop = std::min(lowestTop, hi.y());
    }
    // If no collider counted, the start value 1e30 is still there and becomes 0, while the box
    // stays inverted and reports empty.
    b.lowestTop = lowestTop < 1e29f ? lowestTop : 0;
    return b;
}

}  // namespace tools
