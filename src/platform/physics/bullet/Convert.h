#pragma once
// Conversions between the engine's value types and Bullet's. Private to the physics layer.
#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/core/Math.h"

namespace vt::physics_detail {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

// An orthonormal basis whose column `primaryColumn` is `primary` and whose next column follows
// `secondary` as closely as it can
// (the joints' frames; the bare-Bullet benchmark builds the same ones).
inline btMatrix3x3 basisFrom(btVector3 primary, btVector3 secondary, int primaryColumn) {
    if (primary.fuzzyZero()) primary = btVector3(1, 0, 0);
    primary.normalize();
    secondary -= primary * primary.dot(secondary);
    if (secondary.fuzzyZero()) {
        secondary = std::fabs(primary.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
        secondary -= primary * primary.dot(secondary);
    }
    secondary.normalize();
    btVector3 third = primary.cross(secondary);
    btVector3 cols[3];
    cols[primaryColumn] = primary;
    cols[(primaryColumn + 1) % 3] = secondary;
    cols[(primaryColumn + 2) % 3] = third;
    return btMatrix3x3(cols[0].x(), cols[1].x(), cols[2].x(), cols[0].y(), cols[1].y(), cols[2].y(), cols[0].z(),
                       cols[1].z(), cols[2].z());
}

}  // namespace vt::physics_detail
