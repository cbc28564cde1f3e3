#pragma once
// A turntable: turns its object 1 degree per frame about its own vertical axis while enabled
// (the garage's bike stand, spinning props).
#include "platform/core/Component.h"

class rotateRamp : public vt::Behaviour {
protected:
    void update() override;
};
