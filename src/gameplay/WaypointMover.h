#pragma once
// Moves its object along a path of waypoints at a steady speed, one physics step at a time, so a
// vehicle carrying the bike moves the same way on every run. The vehicles' scenes place it
// disabled; the bike boarding the vehicle enables it (movebuggy).
//
// The path starts at the object's position when the mover first runs; `waypoints` are offsets
// from there, in world axes. With a kinematic rigid body on the object the move goes through it
// (so the deck carries what stands on it by friction); otherwise the transform is set.
//
// Scene JSON: {"type": "WaypointMover", "enabled": false, "waypoints": [[20, 0, 0], [30, 4, 0]],
//              "speed": 6, "loop": false, "alignToPath": true}
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class WaypointMover : public vt::Behaviour {
public:
    std::vector<vt::Vec3> waypoints;  // offsets from the start, in order
    float speed = 5;                  // m/s along the path
    bool loop = false;                // after the last point, back to the start and round again
    bool alignToPath = false;         // pitch the object (about z) along the segment it is on

    // Metres travelled along the path so far.
    float travelled() const { return travelled_; }
    // The path is done (never for a loop).
    bool arrived() const;
    // Where the path puts the object after `distance` metres, and the segment's direction there.
    vt::Vec3 pointAt(float distance, vt::Vec3* direction = nullptr) const;
    float pathLength() const;

protected:
    void fixedUpdate() override;

private:
    void begin();
    vt::Vec3 corner(std::size_t i) const;  // 0 = the start, then the waypoints (and the start again for a loop)
    std::size_t cornerCount() const;

    bool begun_ = false;
    vt::Vec3 origin_;
    vt::Quat baseRotation_;
    float travelled_ = 0;
};
