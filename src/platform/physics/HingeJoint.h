#pragma once
// Lets the body turn about `axis` through `anchor` only (a wheel on its axle). The angle is this
// body's rotation relative to the connected one, right-handed about the axis, 0 where it was built.
#include "platform/physics/Joint.h"

namespace vt {

class HingeJoint : public Joint {
public:
    bool useLimits = false;
    JointLimits limits;
    bool useSpring = false;
    JointSpring spring;
    bool useMotor = false;
    JointMotor motor;

    JointKind jointKind() const override { return JointKind::Hinge; }
    float angle() const;     // degrees, -180..180
    float velocity() const;  // degrees per second, relative
};

}  // namespace vt
