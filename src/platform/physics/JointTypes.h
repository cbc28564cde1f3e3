#pragma once
// Value types of joint settings and their scene codecs. Each is a JSON object with the keys named
// below, e.g. "limits": {"min": -30, "max": 30}; missing keys keep their defaults.
#include "platform/scene/FieldCodec.h"

namespace vt {

// Hinge angle limits, degrees, of this body relative to the connected one.
struct JointLimits {
    float min = 0;
    float max = 0;
};

// Pulls the hinge toward targetPosition (degrees). spring N·m per radian, damper N·m·s per radian.
struct JointSpring {
    float spring = 0;
    float damper = 0;
    float targetPosition = 0;
};

// Drives the hinge at targetVelocity (degrees per second) with at most `force` N·m.
// freeSpin: the motor only accelerates, never brakes.
struct JointMotor {
    float targetVelocity = 0;
    float force = 0;
    bool freeSpin = false;
};

// A spring toward the joint's target along or about one axis: N/m and N·s/m for linear axes,
// N·m and N·m·s per radian for angular ones.
struct JointDrive {
    float positionSpring = 0;
    float positionDamper = 0;
};

enum class ConfigurableJointMotion { Locked, Limited, Free };

template <>
struct FieldCodec<JointLimits> {
    static const char* typeName() { return "joint limits"; }
    static FieldError read(const Json& j, JointLimits& v, RefContext&);
    static Json write(const JointLimits& v, const RefContext&);
};
template <>
struct FieldCodec<JointSpring> {
    static const char* typeName() { return "joint spring"; }
    static FieldError read(const Json& j, JointSpring& v, RefContext&);
    static Json write(const JointSpring& v, const RefContext&);
};
template <>
struct FieldCodec<JointMotor> {
    static const char* typeName() { return "joint motor"; }
    static FieldError read(const Json& j, JointMotor& v, RefContext&);
    static Json write(const JointMotor& v, const RefContext&);
};
template <>
struct FieldCodec<JointDrive> {
    static const char* typeName() { return "joint drive"; }
    static FieldError read(const Json& j, JointDrive& v, RefContext&);
    static Json write(const JointDrive& v, const RefContext&);
};
// "Locked", "Limited" or "Free".
template <>
struct FieldCodec<ConfigurableJointMotion> {
    static const char* typeName() { return "joint motion"; }
    static FieldError read(const Json& j, ConfigurableJointMotion& v, RefContext&);
    static Json write(const ConfigurableJointMotion& v, const RefContext&);
};

}  // namespace vt
