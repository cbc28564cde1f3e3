/*
 * The pose is worked out afresh each physics step from one running distance, so position errors do
 * not build up along the way. corner() lays the path out as a list of points that pathLength() and
 * pointAt() both walk, and begin() must store the start before those points mean anything in the
 * world.
 */
#include "gameplay/WaypointMover.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

std::size_t WaypointMover::cornerCount() const {
    // Without waypoints the path is the start alone, loop or not. Two waypoints make 3 corners, or
    // 4 in a loop.
    if (waypoints.empty()) return 1;
    return waypoints.size() + (loop ? 2 : 1);
}

vt::Vec3 WaypointMover::corner(std::size_t i) const {
    // The closing corner of a loop falls past the waypoints and gives the start again: with two
    // waypoints that is corner(3).
    if (i == 0 || i > waypoints.size()) return origin_;
    return origin_ + waypoints[i - 1];
}

float WaypointMover::pathLength() const {
    float len = 0;
    for (std::size_t i = 1; i < cornerCount(); ++i) len += vt::distance(corner(i - 1), corner(i));
    return len;
}

bool WaypointMover::arrived() const { return !loop && travelled_ >= pathLength(); }

vt::Vec3 WaypointMover::pointAt(float d, vt::Vec3* direction) const {
    const std::size_t n = cornerCount();
    if (n < 2) {
        if (direction) *direction = vt::Vec3::right();
        return origin_;
    }
    const float total = pathLength();
    if (total <= 0) {
        if (direction) *direction = vt::Vec3::right();
        return origin_;
    }
    if (loop) {
        // fmod keeps the sign of d, hence the correction after it: on a 40 m loop, -10 becomes 30.
        d = std::fmod(d, total);
        if (d < 0) d += total;
    } else {
        d = std::clamp(d, 0.0f, total);
    }
    for (std::size_t i = 1; i < n; ++i) {
        vt::Vec3 a = corner(i - 1), b = corner(i);
        float seg = vt::distance(a, b);
        // Two equal corners would divide by zero below.
        if (seg <= 0) continue;
        // The last segment takes whatever is left, so rounding in the subtractions cannot run past
        // the end.
        if (d <= seg || i == n - 1) {
            if (direction) *direction = (b - a) / seg;
            return vt::lerp(a, b, std::min(d / seg, 1.0f));
        }
        d -= seg;
    }
    return corner(n - 1);
}

void WaypointMover::begin() {
    begun_ = true;
    origin_ = transform().position();
    baseRotation_ = transform().rotation();
    travelled_ = 0;
}

void WaypointMover::fixedUpdate() {
    if (!begun_) begin();
    if (arrived()) return;
    travelled_ += speed * engine().time().fixedDeltaTime();
    vt::Vec3 dir;
    vt::Vec3 p = pointAt(travelled_, &dir);
    vt::Quat q = baseRotation_;
    if (alignToPath) {
        float pitch = std::atan2(dir.y, std::hypot(dir.x, dir.z)) * 57.29578f;
        // hypot loses the sign of x, so a path towards -x needs the opposite turn about z: a
        // direction of (-0.8, 0.6, 0) gives 36.9 degrees, used as -36.9.
        if (dir.x < 0) pitch = -pitch;
        q = vt::Quat::angleAxis(pitch, {0, 0, 1}) * baseRotation_;
    }
    auto* rb = gameObject().getComponent<vt::Rigidbody>();
    if (rb && rb->isKinematic) {
        rb->movePosition(p);
        if (alignToPath) rb->moveRotation(q);
    } else {
        transform().setPosition(p);
        if (alignToPath) transform().setRotation(q);
    }
}

VT_COMPONENT(WaypointMover) {
    t.field("waypoints", &WaypointMover::waypoints);
    t.field("speed", &WaypointMover::speed);
    t.field("loop", &WaypointMover::loop);
    t.field("alignToPath", &WaypointMover::alignToPath);
}
