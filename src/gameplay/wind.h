#pragma once
// A wind wheel: 2 degrees per frame about its own z axis.
#include "platform/core/Component.h"

class wind : public vt::Behaviour {
protected:
    void update() override;
};
