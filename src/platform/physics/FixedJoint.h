#pragma once
// Holds the two bodies in the relative pose they have when the joint is built.
#include "platform/physics/Joint.h"

namespace vt {

class FixedJoint : public Joint {
public:
    JointKind jointKind() const override { return JointKind::Fixed; }
};

}  // namespace vt
