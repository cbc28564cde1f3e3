#pragma once
// A six-axis joint. Its axes: x = `axis`, y = `secondaryAxis` (made perpendicular), z = x × y, in
// this object's local space, carried by the connected body. Each axis is Locked, Limited or Free.
//
// targetPosition is where the drives pull this body's anchor, relative to its rest place, in the
// joint's axes: the rider's hips follow a target the game moves every frame. A drive acts on
// every axis that is not Locked. targetRotation likewise for the angular drives (x by
// angularXDrive, y and z by angularYZDrive).
//
// Angles are Euler angles x, y, z of this body relative to the connected one; keep y inside ±90°.
#include "platform/physics/Joint.h"

namespace vt {

class ConfigurableJoint : public Joint {
public:
    Vec3 secondaryAxis{0, 1, 0};
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    // Travel of Limited linear axes, metres from the rest place (low ≤ high per axis).
    Vec3 lowLinearLimit;
    Vec3 highLinearLimit;
    // Limited angular axes, degrees.
    float lowAngularXLimit = 0;
    float highAngularXLimit = 0;
    float angularYLimit = 0;  // ±
    float angularZLimit = 0;  // ±
    JointDrive xDrive, yDrive, zDrive;
    JointDrive angularXDrive, angularYZDrive;
    Vec3 targetPosition;
    Quat targetRotation;

    JointKind jointKind() const override { return JointKind::Configurable; }
    // This body's anchor relative to its rest place, joint axes (metres).
    Vec3 currentPosition() const;
    // How fast the anchor moves relative to the connected body, joint axes (m/s): tells
    // compression from rebound, for a damper that differs between them.
    Vec3 currentVelocity() const;
    // Relative rotation as Euler angles about the joint axes, degrees.
    Vec3 currentAngles() const;
};

}  // namespace vt
